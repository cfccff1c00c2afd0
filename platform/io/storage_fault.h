#pragma once
#include <cerrno>

namespace plat {

// Why a folder or a file could not be written, where the player can do something about it.
enum class StorageFault { None, ReadOnly, Full };

inline StorageFault storageFaultOf(int errorNumber) {
    switch (errorNumber) {
        case EROFS:
        case EACCES:
        case EPERM:
            return StorageFault::ReadOnly;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return StorageFault::Full;
        default:
            return StorageFault::None;
    }
}

}  // namespace plat
