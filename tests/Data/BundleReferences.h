#pragma once
// Everything the game names from the bundle, gathered from where the names stand: the UI templates
// ("image", "sprite", "sound", "textKey"), the master tables' picture, sprite and sound columns, and
// the code's constants (sounds and music it plays, text keys it reads, pictures it names), each
// resolved against the sample bundle the way the game finds it.
#include <set>
#include <string>
#include <vector>

class BundleReferences {
public:
    enum class Kind { Picture, SpriteSet, EffectMotion, Sound, Music, Text };

    struct Reference {
        Kind kind;
        std::string name;
        std::string source;  // where it was named: a file, with the table's column
    };

    // Reads the bundle at `assets` and the code under `classes`.
    BundleReferences(std::string assets, std::string classes);

    const std::vector<Reference>& All() const { return references_; }
    // The references the bundle does not hold, one line each: "<kind> <name> (<source>)".
    std::vector<std::string> Missing() const;
    bool Resolves(const Reference& reference) const;

    static const char* KindName(Kind kind);

private:
    void IndexBundle();
    void CollectTemplates();
    void CollectTables();
    void CollectCode();
    void Add(Kind kind, std::string name, std::string source);
    bool HasFile(const std::string& relative) const;
    bool PictureResolves(const std::string& name) const;
    bool SpriteSetResolves(const std::string& name) const;

    std::string assets_;
    std::string classes_;
    std::set<std::string> files_;          // bundle files, relative, with "/"
    std::set<std::string> pieces_;         // texture pieces named by the bundle's texture lists
    std::set<std::string> effectMotions_;  // motions of the shared effect set
    std::set<std::string> texts_;          // lang.csv keys
    std::vector<Reference> references_;
};
