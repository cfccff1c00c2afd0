#pragma once
#include <string>

namespace plat {

// Saves what the screen shows now as a picture, for a frontend that draws one.
class Screenshots {
public:
    virtual ~Screenshots() = default;
    // NAME.png in the frontend's folder for them; false with the reason when it cannot.
    virtual bool save(const std::string& name, std::string& error) = 0;
};

}  // namespace plat
