// fuzz/program_model_run.cpp - the reference model's steps from one poll to
// the next: the input state applied, the pass of the screen that polls, then
// the keyboard's screens until the program waits for input again.
#include "program_model.h"
#include "program_model_steps.h"

namespace {

// Enters the screen a pass or a key has left for.
void EnterNext(Model& model)
{
    if (!model.entering) return;
    model.entering = false;
    switch (model.next) {
    case ModelAt::Overview: ModelEnterOverview(model); break;
    case ModelAt::Editor: ModelEnterEditor(model); break;
    case ModelAt::OpenDialog: ModelEnterOpenDialog(model); break;
    case ModelAt::SaveName: ModelEnterSaveDialog(model); break;
    default: break;
    }
}

// The key that dismisses a message: back to the screen under it.
bool MessageKey(Model& model)
{
    uint8_t key = 0;
    if (!ModelReadKey(model, key)) return false;
    if (key == 0 && !model.messageSecondRead) {
        model.messageSecondRead = true;
        return true;
    }
    if (model.messageOverSave)
        ModelEnterOverview(model);
    else
        ModelEnterOpenDialog(model);
    return true;
}

// The keyboard's screens, until the program waits for input again.
void RunKeys(Model& model)
{
    for (;;) {
        bool read = false;
        switch (model.at) {
        case ModelAt::SaveName: read = ModelSaveNameKey(model); break;
        case ModelAt::DriveLetter: read = ModelDriveLetterKey(model); break;
        case ModelAt::BadDrive: read = ModelBadDriveKey(model); break;
        case ModelAt::MessageKey: read = MessageKey(model); break;
        default: return;
        }
        EnterNext(model);
        if (!read) return;
    }
}

}  // namespace

// ---------------------------------------------------------------------------

void ModelReset(Model& model, ModelEntry& drive)
{
    model = Model{};
    model.drive = &drive;
    model.at = ModelAt::Overview;
}

void ModelStart(Model& model)
{
    ModelNewFont(model);
    ModelEnterOverview(model);
}

void ModelStep(Model& model, const ModelInput& input)
{
    if (model.at == ModelAt::Exited) return;
    ModelApply(model, input);
    switch (model.at) {
    case ModelAt::Overview: ModelOverviewPass(model); break;
    case ModelAt::Editor: ModelEditorPass(model); break;
    case ModelAt::OpenDialog: ModelOpenDialogPass(model); break;
    default: break;
    }
    EnterNext(model);
    RunKeys(model);
}
