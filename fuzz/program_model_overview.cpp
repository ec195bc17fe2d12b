// fuzz/program_model_overview.cpp - the reference model's main screen: the
// code box that follows the pointer, the four buttons, a click on a glyph.
#include "glyphmill/overview/layout.h"
#include "program_model_steps.h"

void ModelEnterOverview(Model& model)
{
    model.at = ModelAt::Overview;
    ++model.draws;
    model.codeShown = -1;
    ModelEntryStep(model);
}

namespace {

// The glyph under the pointer, or -1: the pixel columns x = 25i and the
// horizontal lines belong to no glyph.
int GlyphUnderPointer(const Model& model)
{
    int x = model.pointerX, y = model.pointerY;
    if (x % GlyphPitch == 0 || (y - GlyphGridTop) % GlyphPitch == 0) return -1;
    if (y <= GlyphGridTop || y >= GlyphGridBottom) return -1;
    return (y - GlyphGridTop) / GlyphPitch * GlyphGridColumns + x / GlyphPitch;
}

}  // namespace

void ModelOverviewPass(Model& model)
{
    if (ModelMotionStep(model)) {
        int code = GlyphUnderPointer(model);
        if (code < 0) {
            model.currentChar = NoGlyphCode;
            model.codeShown = -1;
        } else if (code != model.currentChar) {
            model.currentChar = static_cast<uint8_t>(code);
            model.codeShown = code;
        }
    }
    if (ModelButtons(model) != 1) return;
    ++model.events;
    int action = -1;
    for (int i = 0; i < 4; ++i)
        if (ModelOnButton(model, OverviewButtonFirst[i])) action = i;
    int code = GlyphUnderPointer(model);
    if (code >= 0) {
        model.currentChar = static_cast<uint8_t>(code);
        action = 4;
    }
    switch (action) {
    case 0:
        ModelNewFont(model);
        ModelLeaveFor(model, ModelAt::Overview);
        break;
    case 1: ModelLeaveFor(model, ModelAt::OpenDialog); break;
    case 2: ModelLeaveFor(model, ModelAt::SaveName); break;
    case 3: ModelShutdown(model); break;
    case 4: ModelLeaveFor(model, ModelAt::Editor); break;
    default: break;
    }
}
