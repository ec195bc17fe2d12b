// fuzz/program_model_open_dialog.cpp - the reference model's open dialog: the
// listing of the current directory, entering directories, loading a font,
// "Nouveau" and "Annuler", and the drive prompt with its message.
#include <algorithm>

#include "glyphmill/dialogs/layout.h"
#include "glyphmill/readers/font_file.h"
#include "program_model_steps.h"

namespace {

const std::string UnreadableFile = "ERREUR : Fichier illisible !!!";
const std::string UnknownFormat = "ERREUR : Format de fonte inconnu !!!";
// The escape stops at the "p", which is no hex digit, so it stands for a single byte.
const std::string DirectoryRefused = "ERREUR : R\x82pertoire inaccessible !!!";
const std::string DrivePrompt = "Tapez la nouvelle lettre de lecteur ...";
const std::string BadDrive = "ERREUR : Mauvaise lettre de lecteur !!!";

// The directory's sub-directories, then its font files, each in the order of
// their names, up to what the five columns hold.
void BuildListing(Model& model)
{
    model.listing.clear();
    // The walk's result is used without a null test, so model.directory must name existing
    // directories; EnterDirectory keeps this by adding only names found in the drive.
    const ModelEntry* directory = ModelWalk(*model.drive, model.directory);
    std::vector<std::string> directories, files;
    // The root gets no "..", which is what keeps EnterDirectory from popping an empty path.
    if (!model.directory.empty()) directories = {".", ".."};
    std::vector<std::string> named, fonts;
    for (const ModelEntry& entry : directory->entries) {
        // The extension starts at the first dot, so a name such as "A.B.FNT" would not count as a
        // font.
        size_t dot = entry.name.find('.');
        bool font = dot != std::string::npos && entry.name.substr(dot + 1) == "FNT";
        // A directory that may not be entered is still listed and refused only on a click, while a
        // read-only font file is left out altogether.
        if (entry.directory && entry.name[0] != '.')
            named.push_back(entry.name);
        else if (!entry.directory && font && entry.mayWrite && entry.name[0] != '.')
            fonts.push_back(entry.name);
    }
    std::sort(named.begin(), named.end());
    std::sort(fonts.begin(), fonts.end());
    directories.insert(directories.end(), named.begin(), named.end());
    size_t capacity = ListColumns * ListRowsPerColumn;
    // Directories take the slots first, so when the listing is full the fonts last in order are
    // the ones dropped.
    for (const std::string& name : directories)
        if (model.listing.size() < capacity) model.listing.push_back({name, true});
    for (const std::string& name : fonts)
        if (model.listing.size() < capacity) model.listing.push_back({name, false});
}

// The slot (from 1) under the pointer, or 0.
int SlotUnderPointer(const Model& model)
{
    int x = model.pointerX, y = model.pointerY;
    // The test on y must come before the division: a small negative offset would round to row 0
    // and hit the first entry.
    if (x % ListColumnPitch < ListLeft || y < ListTop) return 0;
    int row = (y - ListTop) / ListRowPitch;
    if (row >= ListRowsPerColumn || (y - ListTop) % ListRowPitch >= ListRowHitLines) return 0;
    // Slots run down a column, then on to the next: the third row of the second column is
    // ListRowsPerColumn + 3.
    return x / ListColumnPitch * ListRowsPerColumn + row + 1;
}

// Both edges count as part of the button here, unlike in ModelOnButton, which leaves them out.
bool InDialogButton(const Model& model, int left, int right)
{
    return left <= model.pointerX && model.pointerX <= right && DialogButtonTop <= model.pointerY &&
           model.pointerY <= DialogButtonBottom;
}

void EnterDirectory(Model& model, const std::string& name)
{
    if (name == "..") {
        model.directory.pop_back();
    } else if (name != ".") {
        const ModelEntry* entry = ModelChild(*ModelWalk(*model.drive, model.directory), name);
        if (!entry->mayEnter) {
            // A refused directory leaves the current path as it was.
            ModelShowMessage(model, DirectoryRefused, false);
            return;
        }
        model.directory.push_back(entry->name);
    }
    ModelLeaveFor(model, ModelAt::OpenDialog);
}

void LoadFont(Model& model, const std::string& name)
{
    const ModelEntry* file = ModelChild(*ModelWalk(*model.drive, model.directory), name);
    FontPixels pixels;
    // Decoding goes to a local buffer first, so a file that fails leaves the font, its flags and
    // its name untouched.
    switch (DecodeFontFile(file->bytes, pixels)) {
    case DecodeResult::Loaded: break;
    case DecodeResult::Unreadable: ModelShowMessage(model, UnreadableFile, false); return;
    case DecodeResult::UnknownWidth: ModelShowMessage(model, UnknownFormat, false); return;
    }
    ModelNewFont(model);
    for (int c = 0; c < 256; ++c)
        for (int column = 1; column <= 8; ++column)
            for (int row = 1; row <= 8; ++row)
                model.font[c].cells[column - 1][row - 1] = CellSet(pixels, c, column, row) ? 1 : 0;
    // This must follow ModelNewFont, which clears the flags but also sets the name to NOUVEAU.FNT.
    model.fontFileName = ModelJoin(ModelPathText(model.directory), name);
    ModelLeaveFor(model, ModelAt::Overview);
}

}  // namespace

void ModelEnterOpenDialog(Model& model)
{
    model.at = ModelAt::OpenDialog;
    ++model.draws;
    BuildListing(model);
    // A button still held from the click that led here is ignored until released, so one press
    // cannot also hit the new listing.
    ModelEntryStep(model);
}

void ModelOpenDialogPass(Model& model)
{
    ModelMotionStep(model);
    // Only the left button alone acts; left and right together read as 3 and do nothing.
    if (ModelButtons(model) != 1) return;
    ++model.events;
    int slot = SlotUnderPointer(model);
    if (slot != 0) {
        // An empty slot swallows the click, which still counted as an event.
        if (slot > static_cast<int>(model.listing.size())) return;
        const ModelListEntry entry = model.listing[slot - 1];
        if (entry.directory)
            EnterDirectory(model, entry.name);
        else
            LoadFont(model, entry.name);
        return;
    }
    if (InDialogButton(model, NewButtonLeft, NewButtonRight)) {
        ModelNewFont(model);
        ModelLeaveFor(model, ModelAt::Overview);
    } else if (InDialogButton(model, CancelButtonLeft, CancelButtonRight)) {
        ModelLeaveFor(model, ModelAt::Overview);
    } else if (InDialogButton(model, DriveButtonLeft, DriveButtonRight)) {
        model.at = ModelAt::DriveLetter;
        model.message = DrivePrompt;
    }
}

bool ModelDriveLetterKey(Model& model)
{
    uint8_t key = 0;
    if (!ModelReadKey(model, key)) return false;
    char letter = ModelUpper(static_cast<char>(key));
    // An extended key comes as a 0, dropped here, then its scan code, which the next call tests as
    // a letter: 67 would pass for "C".
    if (letter < 'A' || letter > 'Z') return true;
    if (letter == 'C') {
        ModelLeaveFor(model, ModelAt::OpenDialog);
    } else {
        model.at = ModelAt::BadDrive;
        model.message = BadDrive;
    }
    return true;
}

// A Ctrl+Break alone does not dismiss the message, since only the key buffer is looked at; it
// stays pending until a key is read.
bool ModelBadDriveKey(Model& model)
{
    // The key is left waiting for whoever reads next.
    if (!ModelKeyWaiting(model)) return false;
    ModelLeaveFor(model, ModelAt::OpenDialog);
    return true;
}
