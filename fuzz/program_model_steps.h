// fuzz/program_model_steps.h - what the files of the reference model share:
// drive C:, the mouse driver and the pointer, the keyboard, the font, and
// each screen's way in and its pass. Private to the model's files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "glyphmill/host/graphics.h"
#include "program_model.h"

constexpr int ScreenWidth = GraphWidth;  // the framebuffer the pixels are read from
constexpr int ScreenHeight = GraphHeight;
constexpr int MaxString = 255;

// Drive C:, as short names from the root.
char ModelUpper(char c);
std::string ModelUpper(std::string text);
std::string ModelCut(const std::string& text);  // at most MaxString characters
ModelEntry* ModelChild(ModelEntry& directory, const std::string& name);
ModelEntry* ModelWalk(ModelEntry& drive, const std::vector<std::string>& names);
std::string ModelPathText(const std::vector<std::string>& names);  // "C:\A\B"
std::string ModelJoin(const std::string& directory, const std::string& name);

// The mouse driver, the pointer and the keyboard.
void ModelApply(Model& model, const ModelInput& input);  // one input state, as the backend takes it in
int ModelButtons(Model& model);
void ModelEntryStep(Model& model);
bool ModelMotionStep(Model& model);
bool ModelOnButton(const Model& model, int first);  // inside the button row's button from unit first
bool ModelKeyWaiting(const Model& model);
bool ModelReadKey(Model& model, uint8_t& key);
void ModelShutdown(Model& model);

void ModelNewFont(Model& model);
void ModelShowMessage(Model& model, const std::string& message, bool overSave);

// Leaves the screen for another (Overview, Editor, OpenDialog or SaveName),
// which is entered once the pass or key being handled is over.
void ModelLeaveFor(Model& model, ModelAt next);

// Each screen: drawn and entered (its loop's first pass, up to its first
// poll), and one pass of its loop on the input state just applied. The
// keyboard's screens take one key (false when none is waiting).
void ModelEnterOverview(Model& model);
void ModelOverviewPass(Model& model);
void ModelEnterEditor(Model& model);
void ModelEditorPass(Model& model);
void ModelEnterOpenDialog(Model& model);
void ModelOpenDialogPass(Model& model);
bool ModelDriveLetterKey(Model& model);
bool ModelBadDriveKey(Model& model);
void ModelEnterSaveDialog(Model& model);
bool ModelSaveNameKey(Model& model);
