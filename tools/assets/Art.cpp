/*
 * Makes PNG and JPEG images in memory, from the built-in cards and from JSON manifests, and hands
 * them to syncGeneratedFiles for the res folder. runArt calls buildArt, which gives each
 * manifest's text to buildArtManifest, and that checks and draws one entry at a time through
 * buildEntry. A manifest stops at its first error and contributes no images, while buildArt
 * carries on with the next one and gathers the errors. With any error gathered, nothing is synced.
 */
#include "Art.h"

#include "ArtKinds.h"
#include "CardArt.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <array>
#include <map>

namespace assets {
namespace {

using rapidjson::Value;

// Limits each side, so the largest canvas is 4096 x 4096, or 16,777,216 pixels. The size message
// in buildEntry spells the number out and has to change with it.
constexpr int maxSide = 4096;

// A member whose text must come from a fixed set. Slots left out of values are empty views, which
// checkMember skips; a fifth option needs a larger array.
struct Choice {
    std::string_view member;
    std::array<std::string_view, 4> values;
};
constexpr Choice choices[] = {
    {"state", {"normal", "pressed", "disabled"}},
    {"shape", {"rect", "circle"}},
    {"direction", {"down", "up", "left", "right"}},
    {"style", {"felt", "lobby", "panel", "gradient"}},
    {"part", {"track", "fill"}},
};
// A member in neither of these lists nor in choices is checked only for being text, so a new
// colour or number member has to be added here.
constexpr std::string_view colorMembers[] = {"color", "color2", "border", "textColor", "background", "figure"};
constexpr std::string_view numberMembers[] = {"radius", "fontSize", "percent"};

template <typename List> bool contains(const List& list, std::string_view name) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

// Empty when the member's value fits it.
std::string checkMember(std::string_view name, const Value& value) {
    if (contains(colorMembers, name)) {
        Rgba ignored;
        // The type is tested before GetString(), which RapidJSON allows only on a string; the
        // number check below keeps the same order.
        return value.IsString() && parseColor(value.GetString(), ignored) ? "" : "must be a colour \"#rrggbb\" or \"#rrggbbaa\"";
    }
    if (contains(numberMembers, name)) {
        if (!value.IsNumber() || value.GetDouble() < 0)
            return "must be a number, 0 or more";
        // Only percent has an upper limit: 100 passes, 100.5 does not.
        return name == "percent" && value.GetDouble() > 100 ? "must be 0 to 100" : "";
    }
    for (const auto& choice : choices)
        if (choice.member == name) {
            std::string allowed;
            for (auto option : choice.values)
                if (!option.empty()) {
                    // A match returns at once; otherwise the loop ends with the whole list quoted
                    // for the message, such as "track", "fill" for part.
                    if (value.IsString() && option == value.GetString())
                        return "";
                    allowed += (allowed.empty() ? "\"" : ", \"") + std::string(option) + "\"";
                }
            return "must be one of " + allowed;
        }
    return value.IsString() ? "" : "must be text";
}

// Returns false in every case, so a caller can report and leave in one statement. The parts join
// as label: where: message, for example assets/art/a.json: [2]: needs a "path".
bool fail(std::string& error, std::string_view label, const std::string& where, const std::string& message) {
    error = std::string(label) + ": " + where + ": " + message;
    return false;
}

// Checks path, kind, size and then the remaining members, because the later checks depend on the
// kind and the messages on the path. The image is assigned only on success; on failure error holds
// the one problem found first.
bool buildEntry(const Value& json, std::string_view label, const std::string& where, GeneratedFile& image,
                std::string& error) {
    if (!json.IsObject())
        return fail(error, label, where, "must be an object with \"path\", \"kind\" and \"size\"");
    const auto path = json.FindMember("path");
    if (path == json.MemberEnd() || !path->value.IsString())
        return fail(error, label, where, "needs a \"path\"");
    ArtEntry entry;
    // Points into the parsed document, which must stay alive until drawing is done.
    entry.json = &json;
    entry.path = path->value.GetString();
    const std::string at = where + " \"" + entry.path + "\"";
    // The endings are compared with case, so a name in .PNG or .JPG is refused below.
    const bool jpeg = entry.path.ends_with(".jpg");
    if (!isPlainRelativePath(entry.path) || !(entry.path.ends_with(".png") || jpeg))
        return fail(error, label, at, "path must be a .png or .jpg inside res/");
    const auto kindMember = json.FindMember("kind");
    // A missing kind, one that is not text and an unknown one all end as null and share one
    // message.
    const ArtKind* kind = kindMember != json.MemberEnd() && kindMember->value.IsString()
                              ? findArtKind(kindMember->value.GetString())
                              : nullptr;
    if (!kind) {
        std::string known;
        for (const auto& k : artKinds())
            known += (known.empty() ? "" : ", ") + std::string(k.name);
        return fail(error, label, at, "\"kind\" must be one of " + known);
    }
    entry.kind = kind->name;
    const auto size = json.FindMember("size");
    // The order matters: the array type and length are settled before an element is read, and
    // IsInt() before GetInt(). A size of 64.0 is refused too, since it parses as a double.
    if (size == json.MemberEnd() || !size->value.IsArray() || size->value.Size() != 2 || !size->value[0].IsInt() ||
        !size->value[1].IsInt() || size->value[0].GetInt() < 1 || size->value[1].GetInt() < 1 ||
        size->value[0].GetInt() > maxSide || size->value[1].GetInt() > maxSide)
        return fail(error, label, at + " size", "must be [width, height] in whole pixels, 1 to 4096");
    entry.width = size->value[0].GetInt();
    entry.height = size->value[1].GetInt();
    for (const auto& member : json.GetObject()) {
        const std::string name = member.name.GetString();
        if (name == "path" || name == "kind" || name == "size")
            continue;
        // Each kind lists the members it takes, so a misspelt name stops the build instead of
        // being ignored.
        if (!contains(kind->members, name))
            return fail(error, label, at + " " + name, "not a member of a " + entry.kind);
        if (auto problem = checkMember(name, member.value); !problem.empty())
            return fail(error, label, at + " " + name, problem);
    }
    if (jpeg && !kind->opaque)
        return fail(error, label, at, "only backgrounds may be .jpg: the others need transparency");

    // Reached only when every check has passed, so drawing code can rely on checked member values.
    Canvas canvas(entry.width, entry.height, kind->opaque);
    kind->draw(entry, canvas);
    image = {entry.path, jpeg ? canvas.jpeg(90) : canvas.png()};
    return true;
}

} // namespace

bool buildArtManifest(std::string_view manifest, std::string_view label, std::vector<GeneratedFile>& images,
                      std::string& error) {
    rapidjson::Document document;
    // Comments are accepted in manifests. The length is passed along because a string_view need
    // not end in a null character.
    document.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseCommentsFlag>(manifest.data(),
                                                                                        manifest.size());
    if (document.HasParseError())
        return fail(error, label, "offset " + std::to_string(document.GetErrorOffset()),
                    rapidjson::GetParseError_En(document.GetParseError()));
    if (!document.IsArray()) {
        error = std::string(label) + ": must be a list of images";
        return false;
    }
    // Images wait here until the whole list is good: if entry [3] fails, the three before it are
    // dropped and the caller's images stay as they were.
    std::vector<GeneratedFile> made;
    for (rapidjson::SizeType i = 0; i < document.Size(); ++i) {
        GeneratedFile image;
        if (!buildEntry(document[i], label, "[" + std::to_string(i) + "]", image, error))
            return false;
        made.push_back(std::move(image));
    }
    images.insert(images.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    return true;
}

// Errors do not empty images: on false it still holds whatever was made without trouble, so the
// caller has to heed the result.
bool buildArt(const std::filesystem::path& root, std::vector<GeneratedFile>& images,
              std::vector<std::string>& errors) {
    // Maps each output path to the label of its first maker, across cards and manifests.
    std::map<std::string, std::string> madeBy;
    auto take = [&](std::vector<GeneratedFile>& made, const std::string& label) {
        for (auto& image : made) {
            // The first maker keeps the path and a later one is only reported. The map copies the
            // path, so moving the image afterwards leaves the key intact.
            auto [previous, inserted] = madeBy.emplace(image.path, label);
            if (!inserted) {
                errors.push_back(label + ": \"" + image.path + "\": also made by " + previous->second);
                continue;
            }
            images.push_back(std::move(image));
        }
    };
    // Cards are taken first, so a manifest that names a card's path is the one reported.
    auto cards = cardImages();
    take(cards, "the card images");

    std::vector<std::filesystem::path> manifests;
    std::error_code ignored;
    // With the error code passed in, a folder that cannot be opened gives an empty range instead
    // of an exception, leaving the cards alone.
    for (const auto& entry : std::filesystem::directory_iterator(root / "assets" / "art", ignored))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            manifests.push_back(entry.path());
    // Directory order is unspecified; sorting makes the error order, and the winner of a duplicate
    // path, the same on each run.
    std::sort(manifests.begin(), manifests.end());
    for (const auto& path : manifests) {
        const std::string label = "assets/art/" + path.filename().string();
        std::string text, error;
        std::vector<GeneratedFile> made;
        if (!readWholeFile(path, text))
            errors.push_back(label + ": cannot read");
        else if (!buildArtManifest(text, label, made, error))
            errors.push_back(error);
        else
            take(made, label);
    }
    return errors.empty();
}

int runArt(const std::filesystem::path& root, bool check, std::ostream& out, std::ostream& err) {
    std::vector<GeneratedFile> images;
    std::vector<std::string> errors;
    // Prints every gathered error and leaves before the sync, so a faulty manifest leaves res/
    // untouched.
    if (!buildArt(root, images, errors)) {
        for (const auto& error : errors)
            err << "kestrel art: " << error << "\n";
        return 1;
    }
    // Any nonzero result becomes exit code 1.
    return syncGeneratedFiles(root / "res", images, check, "art", out, err) == 0 ? 0 : 1;
}

} // namespace assets
