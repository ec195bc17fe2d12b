// fuzz/program_model_save_dialog.cpp - the reference model's save dialog: the
// name proposed and typed, where a save under it writes, and what it writes.
#include <algorithm>

#include "program_model_steps.h"

namespace {

const std::string SaveImpossible = "ERREUR : Sauvegarde impossible !!!";

// The characters of a DOS short name.
bool NameChar(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string("!#$%&'()-@^_`{}~").find(c) != std::string::npos;
}

// A name given by the program, as DOS reads it: a base of at least one
// character and at most one dot; base cut to 8 and extension to 3. The case
// is kept (a new file takes the name as given).
bool ReadName(const std::string& given, std::string& name)
{
    size_t dot = given.find('.');
    std::string base = given.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : given.substr(dot + 1);
    if (base.empty() || ext.find('.') != std::string::npos) return false;
    if (!std::all_of(base.begin(), base.end(), NameChar) || !std::all_of(ext.begin(), ext.end(), NameChar))
        return false;
    name = base.substr(0, 8);
    if (!ext.empty()) name += "." + ext.substr(0, 3);
    return true;
}

// Where a save under this full name writes: the directory (short names from
// the root) and the entry's name there, or false when the name leads nowhere
// the DOS layer can write.
bool ResolveSave(Model& model, const std::string& fullName, std::vector<std::string>& where,
                 std::string& name)
{
    std::string rest = fullName;
    if (rest.size() >= 2 && rest[1] == ':') {
        if (ModelUpper(rest[0]) != 'C') return false;
        rest = rest.substr(2);
    }
    where = model.directory;
    if (!rest.empty() && rest[0] == '\\') {
        where.clear();
        rest = rest.substr(1);
    }
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t at = rest.find('\\', from);
        parts.push_back(rest.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == ".") continue;
        if (parts[i] == "..") {
            if (where.empty()) return false;
            where.pop_back();
            continue;
        }
        std::string read;
        if (!ReadName(parts[i], read)) return false;
        ModelEntry* directory = ModelWalk(*model.drive, where);
        if (directory == nullptr || !directory->mayEnter) return false;  // cannot be listed
        ModelEntry* entry = ModelChild(*directory, read);
        if (entry == nullptr || !entry->directory) return false;
        where.push_back(entry->name);
    }
    return ReadName(parts.back(), name);
}

bool AcceptedInName(uint8_t key)
{
    return key == '-' || key == '.' || (key >= '0' && key <= '9') || key == ':' ||
           (key >= 'A' && key <= 'Z') || key == '\\' || (key >= 'a' && key <= 'z');
}

std::vector<std::string> HostPath(const Model& model, const std::vector<std::string>& names)
{
    std::vector<std::string> hostNames;
    const ModelEntry* at = model.drive;
    for (const std::string& name : names) {
        for (const ModelEntry& entry : at->entries)
            if (entry.name == name) at = &entry;
        hostNames.push_back(at->hostName);
    }
    return hostNames;
}

void Save(Model& model)
{
    std::vector<std::string> where;
    std::string name;
    ModelEntry* directory = nullptr;
    ModelEntry* target = nullptr;
    bool possible = ResolveSave(model, ModelCut(model.saveName + ".fnt"), where, name);
    if (possible) {
        directory = ModelWalk(*model.drive, where);
        possible = directory != nullptr && directory->mayEnter;
    }
    if (possible) {
        target = ModelChild(*directory, name);
        // A directory or a read-only file is never replaced; a new file needs
        // a directory that may be written, an old one is written in place
        // where a new one cannot be made beside it.
        if (target != nullptr)
            possible = !target->directory && target->mayWrite && target->name[0] != '.';
        else
            possible = directory->mayWrite;
    }
    if (!possible) {
        ModelShowMessage(model, SaveImpossible, true);
        return;
    }
    if (target == nullptr) {
        directory->entries.push_back({ModelUpper(name), name, false, true, false, {}, {}, false, true, {}});
        target = &directory->entries.back();
    }
    // The first save of a run keeps the bytes it replaces, to be put back.
    if (!target->saved) target->original.swap(target->bytes);
    target->bytes = ModelEncodeFont(model.font);
    target->saved = true;
    ++model.saves;
    where.push_back(target->name);
    model.lastSavePath = HostPath(model, where);
    for (uint8_t& flag : model.flags) flag = 0;
    ModelLeaveFor(model, ModelAt::Overview);
}

}  // namespace

void ModelEnterSaveDialog(Model& model)
{
    model.at = ModelAt::SaveName;
    ++model.draws;
    size_t dot = model.fontFileName.find('.');
    model.saveName = dot == std::string::npos ? std::string() : model.fontFileName.substr(0, dot);
}

bool ModelSaveNameKey(Model& model)
{
    uint8_t key = 0;
    if (!ModelReadKey(model, key)) return false;
    if (AcceptedInName(key)) {
        if (model.saveName.size() < MaxString) model.saveName += ModelUpper(static_cast<char>(key));
    } else if (key == 8) {
        if (!model.saveName.empty()) model.saveName.pop_back();
    } else if (key == 13) {
        Save(model);
    }
    return true;
}
