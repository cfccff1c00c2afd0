#pragma once
#include <string>

#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/fx/particle_burst.h"

// Puts one particle at the touch point of every tap. One lives for the whole run; copies in
// later scenes destroy themselves when created.
class tapeffect : public plat::Component {
public:
    // Scene data: ps = the name of the node below this one that holds the burst; without it
    // the first burst at or below this node.
    plat::Weak<plat::ParticleBurst> ps;
    static plat::Weak<tapeffect> instance;

    void configure(plat::Fields& f) override;
    void awake() override;
    void update() override;

private:
    std::string psName_;
};
