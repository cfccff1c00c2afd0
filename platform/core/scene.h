#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/scene_file.h"

namespace plat {

class SceneManager;

class Scene {
public:
    Scene(std::string path, int build) : path_(std::move(path)), build_(build) {}
    const std::string& path() const { return path_; }
    // The last component of the path: "MyGameAsset/Scene/gameenv" is "gameenv".
    std::string name() const;
    int buildIndex() const { return build_; }
    bool loaded() const { return loaded_; }
    bool persistent() const { return persistent_; }
    // Which load of the process made this scene, counting from 1: a scene loaded again (a
    // retry) has a new one.
    unsigned long long load() const { return load_; }
    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
    Node* addRoot(std::unique_ptr<Node> n);
    std::unique_ptr<Node> detachRoot(Node* n);
    Node* findRoot(std::string_view name) const;
    // Every node of that name in the scene, active or not, in pre-order. The index by name is
    // made at the first look-up after a node was added, removed or renamed, and kept until then.
    std::span<Node* const> named(std::string_view name) const;
    // A node was added, removed or renamed.
    void shapeChanged() { ++shape_; }

private:
    // The same, the name's hash given.
    std::span<Node* const> named(std::string_view name, size_t hash) const;
    friend class SceneManager;
    friend class Node;
    SceneManager* manager_ = nullptr;
    std::string path_;
    int build_;
    bool loaded_ = false;
    bool persistent_ = false;
    unsigned long long load_ = 0;
    std::vector<std::unique_ptr<Node>> roots_;
    unsigned long long shape_ = 0;
    mutable unsigned long long indexedShape_ = ~0ull;
    // Grouped by name, each name's nodes in pre-order, with the hash of each one's name; no node
    // is renamed while the index is kept.
    mutable std::vector<Node*> byName_;
    mutable std::vector<size_t> byHash_;
};

std::string shortSceneName(std::string_view pathOrName);

// Knows every scene file, loads and unloads scenes at the end of the frame that asked,
// and keeps the persistent nodes across scene changes.
class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    // Parses every *.scene file below dir; returns the parse errors (file:line: message).
    std::vector<std::string> addSceneDir(const std::string& dir);
    // Knows every *.scene file below dir by its "scene" line, and parses a file only when its
    // scene is first loaded, keeping what it parsed. Returns the errors of the "scene" lines;
    // a file whose nodes do not parse is reported when its scene is loaded.
    std::vector<std::string> indexSceneDir(const std::string& dir);
    std::vector<std::string> addSceneText(const std::string& text, const std::string& file);
    // The errors of every file that did not parse when its scene was loaded, in the order met.
    const std::vector<std::string>& loadErrors() const { return loadErrors_; }
    bool knows(std::string_view nameOrPath) const;
    std::vector<std::string> knownScenes() const;
    std::optional<std::string> nameOfBuild(int build) const;

    // Requests, applied by applyPending at the end of the frame. A load that is already asked
    // for, with nothing after it that would undo it, is not asked for twice.
    bool requestLoad(std::string_view nameOrPath, bool additive);
    bool requestLoad(int build, bool additive);
    bool requestUnload(std::string_view nameOrPath);
    void requestDestroy(Node* n);
    bool hasPending() const { return !pending_.empty() || !destroy_.empty(); }
    void applyPending();
    // Builds a scene at once (tests, tools); the same as a request followed by applyPending.
    Scene* loadNow(std::string_view nameOrPath, bool additive);

    bool isLoaded(std::string_view nameOrPath) const;
    Scene* loaded(std::string_view nameOrPath) const;
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene& persistentScene() { return *persistent_; }
    void dontDestroyOnLoad(Node* root);
    // The first active node of that name in any loaded scene; inactive sub-trees are skipped.
    Node* findActive(std::string_view name) const;
    // The first node of that name in any loaded scene, inactive ones included.
    Node* findAny(std::string_view name) const;
    // Every loaded scene's nodes, pre-order; inactive ones included when asked.
    template <class F>
    void forEachNode(F&& f, bool includeInactive) const {
        for (const auto& s : scenes_)
            for (size_t i = 0; i < s->roots_.size(); ++i) s->roots_[i]->walk(f, includeInactive);
    }

    void unloadAll();
    std::function<void(Scene&)> onLoaded;
    std::function<void(const std::string&)> onUnloaded;

    // Wakes what in this active sub-tree has not woken yet, and puts back on the list of starts
    // what woke but has not started.
    static void awakeTree(Node& n);
    // Runs the creation hook; the start hook follows at the beginning of the next frame.
    static void wake(Component& c);
    static void queueStart(Component& c);
    // Builds nodes from a description, for scene files and prefabs alike.
    std::unique_ptr<Node> build(const NodeDesc& d, std::vector<std::string>& errors, const std::string& file);

private:
    friend class Engine;
    friend class Component;
    struct Entry {
        std::string file;
        std::string path;
        std::optional<int> build;
        // Parsed at the first load; null before, and after a parse that failed.
        mutable std::shared_ptr<SceneDesc> desc;
        mutable bool failed = false;
    };
    struct Pending {
        enum Kind { Load, Unload } kind;
        std::string path;
        bool additive;
    };
    const Entry* entry(std::string_view nameOrPath) const;
    // The entry's scene, parsed now if it was not yet; null, the errors logged, when it does not parse.
    const SceneDesc* parsed(const Entry& e);
    std::vector<std::string> registerDesc(std::shared_ptr<SceneDesc> d, bool parsed);
    // Every scene file of a folder, parsed whole or known by its "scene" line alone.
    std::vector<std::string> readSceneDir(const std::string& dir, bool whole);
    Scene* instantiate(const SceneDesc& d);
    void layout(Scene& s, const SceneDesc& d);
    void destroyScene(Scene* s);

    std::map<std::string, Entry, std::less<>> byPath_;
    std::map<std::string, std::string, std::less<>> shortToPath_;
    std::map<int, std::string> byBuild_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    unsigned long long loads_ = 0;
    Scene* persistent_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<Weak<Node>> destroy_;
    // Woken and not started yet, in the order they woke: the engine starts them at its next frame.
    // A component that dies while it waits leaves a null in its place (forgetStart).
    std::vector<Component*> starts_;
    void forgetStart(Component& c);
    std::vector<std::string> loadErrors_;
    std::vector<std::pair<Component*, const ComponentDesc*>> madeScratch_;
    void makePersistentScene();
};

}  // namespace plat
