/*
 * Turns JSON layout descriptions into scene files, each output being a copy of one base scene with
 * its own size and overrides. runLayouts has buildLayouts read and sort the descriptions;
 * buildLayout checks each one, and for every output copies the scene, sets the size and lets
 * applyOverride change the nodes that locate finds by name. The result is printed by prettyJson
 * and handed on as bytes. Files are written or compared only after all descriptions have been
 * built without an error.
 */
#include "Layouts.h"

#include "PrettyJson.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <map>

namespace assets {
namespace {

using rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

// Null stands for a missing member. The value must already be known to be an object, since
// RapidJSON's FindMember asserts that, so callers test IsObject first.
const Value* member(const Value& object, const char* name) {
    auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

bool isSize(const Value& value) {
    return value.IsArray() && value.Size() == 2 && value[0].IsNumber() && value[1].IsNumber() &&
           value[0].GetDouble() > 0 && value[1].GetDouble() > 0;
}

// Replaces a member in place, so it keeps its place in the file, or appends it.
void setMember(Value& object, const Value& name, const Value& value, Allocator& allocator) {
    auto found = object.FindMember(name);
    // Both branches make deep copies, because RapidJSON's plain assignment and AddMember move a
    // value and leave its source null.
    if (found != object.MemberEnd())
        found->value.CopyFrom(value, allocator);
    else
        object.AddMember(Value(name, allocator), Value(value, allocator), allocator);
}

// Points into the scene tree and holds only until that tree changes, which is why applyOverride
// locates its node afresh for each override.
struct Located {
    Value* node = nullptr;
    Value* siblings = nullptr; // the parent's "children", null for the root
    rapidjson::SizeType index = 0;
};

// Follows names from the root's children down; the first child of a name is taken.
bool locate(Value& root, std::string_view path, Located& located, std::string& error) {
    // An empty path skips the loop and means the root. For "Panel/Title" the first pass looks for
    // "Panel" among the root's children and the second for "Title" among Panel's; if the second
    // fails, the error reads: no node "Title" below "Panel".
    located = {&root, nullptr, 0};
    std::string walked;
    size_t start = 0;
    while (start <= path.size() && !path.empty()) {
        size_t end = path.find('/', start);
        std::string_view name = path.substr(start, end == std::string_view::npos ? end : end - start);
        // A node that is no object or has no "children" array ends in the same "no node" error as
        // a wrong name.
        Value* children = located.node->IsObject() ? const_cast<Value*>(member(*located.node, "children")) : nullptr;
        bool found = false;
        if (children && children->IsArray()) {
            for (rapidjson::SizeType i = 0; i < children->Size(); ++i) {
                const Value& child = (*children)[i];
                const Value* childName = child.IsObject() ? member(child, "name") : nullptr;
                if (childName && childName->IsString() && name == childName->GetString()) {
                    located = {&(*children)[i], children, i};
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            error = "no node \"" + std::string(name) + "\"" +
                    (walked.empty() ? std::string(" below the root") : " below \"" + walked + "\"");
            return false;
        }
        walked += (walked.empty() ? "" : "/") + std::string(name);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return true;
}

bool applyOverride(Value& root, std::string_view path, const Value& changes, Allocator& allocator,
                   std::string& error) {
    if (!changes.IsObject()) {
        error = "must be an object of node members";
        return false;
    }
    Located located;
    if (!locate(root, path, located, error))
        return false;
    // Checked before any change is made, so a removal mixed with other members is refused and
    // leaves the node as it was.
    if (const Value* remove = member(changes, "remove")) {
        if (!remove->IsBool() || changes.MemberCount() != 1) {
            error = "\"remove\" must be true and stand alone";
            return false;
        }
        if (!remove->GetBool())
            return true;
        if (!located.siblings) {
            error = "the root cannot be removed";
            return false;
        }
        // Later siblings move up by one. If two siblings share a name, removing the first makes
        // the second the one that following overrides find.
        located.siblings->Erase(located.siblings->Begin() + located.index);
        return true;
    }
    // Members are replaced whole, not merged: an override of an object or array must give all of
    // it. New "children" are what later override paths search.
    for (const auto& change : changes.GetObject()) {
        // Null is the sign for deleting a member, so an override cannot set a member to null
        // itself.
        if (change.value.IsNull())
            located.node->RemoveMember(change.name);
        else
            setMember(*located.node, change.name, change.value, allocator);
    }
    return true;
}

// Always returns false, so a caller can set the error and leave in one statement. With `where` set
// to "scene" the line reads "label: scene: message"; an empty `where` drops the middle part.
bool fail(std::string& error, std::string_view label, const std::string& where, const std::string& message) {
    error = std::string(label) + ": " + where + (where.empty() ? "" : ": ") + message;
    return false;
}

} // namespace

bool buildLayout(std::string_view description, std::string_view label, std::vector<GeneratedFile>& outputs,
                 std::string& error) {
    rapidjson::Document document;
    // Full precision reads numbers to the nearest double, so they do not drift on their way
    // through to the output. Comments are accepted in descriptions but do not reach the scene
    // files.
    document.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseCommentsFlag>(description.data(),
                                                                                        description.size());
    if (document.HasParseError())
        return fail(error, label, "offset " + std::to_string(document.GetErrorOffset()),
                    rapidjson::GetParseError_En(document.GetParseError()));
    if (!document.IsObject())
        return fail(error, label, "", "must be an object with \"scene\" and \"outputs\"");
    const Value* scene = member(document, "scene");
    if (!scene || !scene->IsObject() || !member(*scene, "node") || !(*member(*scene, "node")).IsObject())
        return fail(error, label, "scene", "must be an object with a \"node\" object");
    const Value* outputList = member(document, "outputs");
    if (!outputList || !outputList->IsObject() || outputList->ObjectEmpty())
        return fail(error, label, "outputs", "must be an object naming at least one scene file");
    // Unknown members are errors here and in each output, so a misspelt "overrides" is reported
    // instead of being silently ignored.
    for (const auto& [key, value] : document.GetObject())
        if (key != "scene" && key != "outputs")
            return fail(error, label, key.GetString(), "unknown member (\"scene\" or \"outputs\")");

    // Outputs made before a mistake stay in `outputs` when this returns false, so the caller must
    // drop them; buildLayouts does so by passing a fresh list for each description.
    for (const auto& output : outputList->GetObject()) {
        const std::string name = output.name.GetString();
        const std::string where = "outputs/\"" + name + "\"";
        if (!isPlainRelativePath(name) || !name.ends_with(".csb"))
            return fail(error, label, where, "must be a .csb path inside res/ such as \"Lobby/Lobby.csb\"");
        if (!output.value.IsObject())
            return fail(error, label, where, "must be an object with \"size\"");
        for (const auto& [key, value] : output.value.GetObject())
            if (key != "size" && key != "overrides")
                return fail(error, label, where + "/" + key.GetString(),
                            "unknown member (\"size\" or \"overrides\")");
        const Value* size = member(output.value, "size");
        if (!size || !isSize(*size))
            return fail(error, label, where + "/size", "must be [width, height], both above 0");

        // Every output starts from a new copy of the scene, so the overrides of one cannot leak
        // into the next.
        rapidjson::Document made;
        made.CopyFrom(*scene, made.GetAllocator());
        Value& root = made["node"];
        // The size goes in before the overrides, so an override with an empty path that names
        // "size" wins over it.
        setMember(root, Value("size"), *size, made.GetAllocator());
        if (const Value* overrides = member(output.value, "overrides")) {
            if (!overrides->IsObject())
                return fail(error, label, where + "/overrides", "must be an object of node paths");
            // Applied in the order written, each to the result of those before it: a path into a
            // node that was removed earlier fails.
            for (const auto& change : overrides->GetObject()) {
                std::string problem;
                const std::string path = change.name.GetString();
                if (!applyOverride(root, path, change.value, made.GetAllocator(), problem))
                    return fail(error, label, where + "/overrides/\"" + path + "\"", problem);
            }
        }
        outputs.push_back({name, prettyJson(made)});
    }
    return true;
}

bool buildLayouts(const std::filesystem::path& root, std::vector<GeneratedFile>& outputs,
                  std::vector<std::string>& errors) {
    const auto folder = root / "assets" / "layouts";
    std::vector<std::filesystem::path> descriptions;
    // With an error code the iterator does not throw: a folder that cannot be opened yields no
    // entries, and so no outputs and no error.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            descriptions.push_back(entry.path());
    // Directory order is unspecified. Sorting gives the same output order on every machine, and
    // settles which description keeps a path that two of them claim.
    std::sort(descriptions.begin(), descriptions.end());

    std::map<std::string, std::string> madeBy;
    for (const auto& path : descriptions) {
        const std::string label = "assets/layouts/" + path.filename().string();
        std::string text;
        if (!readWholeFile(path, text)) {
            errors.push_back(label + ": cannot read");
            continue;
        }
        std::vector<GeneratedFile> made;
        std::string error;
        if (!buildLayout(text, label, made, error)) {
            errors.push_back(error);
            continue;
        }
        for (auto& file : made) {
            // The first description to name a path keeps it; a later one gets an error that names
            // both. A path repeated within one description is caught too, with the same label on
            // both sides.
            auto [previous, inserted] = madeBy.emplace(file.path, label);
            if (!inserted) {
                errors.push_back(label + ": outputs/\"" + file.path + "\": also made by " + previous->second);
                continue;
            }
            outputs.push_back(std::move(file));
        }
    }
    return errors.empty();
}

int runLayouts(const std::filesystem::path& root, bool check, std::ostream& out, std::ostream& err) {
    std::vector<GeneratedFile> outputs;
    std::vector<std::string> errors;
    // One faulty description stops the whole run before anything under res is touched, though the
    // errors of all descriptions are printed.
    if (!buildLayouts(root, outputs, errors)) {
        for (const auto& error : errors)
            err << "kestrel layouts: " << error << "\n";
        return 1;
    }
    return syncGeneratedFiles(root / "res", outputs, check, "layouts", out, err) == 0 ? 0 : 1;
}

} // namespace assets
