#pragma once
#include <map>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/scene_file.h"

namespace com::quorbel::adv {

// Reuses copies of template nodes (prefab descriptions) and trims the spare ones on a timer.
// Nodes have no rotation here, so copies are placed by position only.
class ObjectPool : public plat::Component {
public:
    struct Position {
        float x = 0;
        float y = 0;
    };

    int 最大値 = 30;
    int 期待値 = 20;
    float interval = 60;

    static ObjectPool* instance() { return instance_.get(); }

    void configure(plat::Fields& f) override;
    void awake() override;

    int MaxCount() const { return 最大値; }
    int PrepareCount() const { return 期待値; }

    // A new copy at the template's own position or at the given one, placed in the current
    // scene; the pool is not used.
    static plat::Node* GetObject(const plat::NodeDesc& prefab);
    static plat::Node* GetObject(const plat::NodeDesc& prefab, Position position);
    // An inactive copy of the template moved to position and switched on, or a new one under
    // the pool's node.
    plat::Node* _GetObject(const plat::NodeDesc& prefab, Position position);

    // Switches go off; with poolparent also moves it under the pool's node. The class-wide
    // form uses the last pool created.
    static void ReleaseObject(plat::Node* go, bool poolparent);
    void _ReleaseObject(plat::Node* go, bool poolparent);

    // Each starts one more endless trimming sequence on the pool.
    void PoolCheck();
    void RemoveObjectCheck();
    // Destroys switched-off copies of each template above max, oldest first.
    void RemoveOnject(int max);

    size_t copiesOf(const plat::NodeDesc& prefab) const;

private:
    plat::Routine IRemoveObjectCheck();
    static plat::Node* build(const plat::NodeDesc& prefab, Position position, plat::Node* parent);

    static plat::Weak<ObjectPool> instance_;
    std::map<const plat::NodeDesc*, std::vector<plat::Weak<plat::Node>>> pooledObjects;
};

}  // namespace com::quorbel::adv
