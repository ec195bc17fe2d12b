// fuzz/program_model_editor.cpp - the reference model's character editor: the
// working glyph, its grid and its five buttons, and the clipboard.
#include "glyphmill/editor/layout.h"
#include "program_model_steps.h"

namespace {

bool InEditorGrid(const Model& model, int& column, int& row)
{
    int dx = model.pointerX - EditorGridLeft, dy = model.pointerY - EditorGridTop;
    if (dx % EditorGridPitch == 0 || dy % EditorGridPitch == 0) return false;
    if (dx <= 0 || model.pointerX > EditorGridRight || dy <= 0 || model.pointerY >= EditorGridBottom)
        return false;
    column = dx / EditorGridPitch + 1;
    row = dy / EditorGridPitch + 1;
    return true;
}

void EditorClick(Model& model)
{
    int buttons = ModelButtons(model);
    if (buttons == 0) return;
    ++model.events;
    int column, row;
    if (InEditorGrid(model, column, row)) model.working.cells[column - 1][row - 1] = buttons == 1 ? 1 : 0;
    if (buttons != 1) return;
    int chosen = -1;
    for (int k = 0; k < 5; ++k)
        if (ModelOnButton(model, EditorButtonFirst[k])) chosen = k;
    switch (chosen) {
    case 0:  // "Effacer"
        model.working = ModelGlyph{};
        ++model.draws;
        break;
    case 1: model.clipboard = model.working; break;  // "Copier"
    case 2:                                          // "Coller"
        model.working = model.clipboard;
        ++model.draws;
        break;
    case 3: model.leaving = true; break;  // "Annuler"
    case 4:                               // "O.K."
        model.font[model.editing] = model.working;
        model.flags[model.editing] = 1;
        model.leaving = true;
        break;
    default: break;
    }
}

}  // namespace

void ModelEnterEditor(Model& model)
{
    model.at = ModelAt::Editor;
    ++model.draws;
    model.editing = model.currentChar;
    model.leaving = false;
    model.working = model.font[model.editing];
    ModelEntryStep(model);
    // The editor's loop handles the buttons before its first poll.
    EditorClick(model);
}

// A pass handles the buttons, then the pointer's motion; the loop ends after
// the pass that hit "Annuler" or "O.K.".
void ModelEditorPass(Model& model)
{
    ModelMotionStep(model);
    if (model.leaving)
        ModelLeaveFor(model, ModelAt::Overview);
    else
        EditorClick(model);
}
