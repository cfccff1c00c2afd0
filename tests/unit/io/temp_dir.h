#pragma once
#include "tests/support/temp_dir.h"

// A fresh folder for one io test, removed with everything in it.
class TempDir : public porumea::test::TempDir {
public:
    TempDir() : porumea::test::TempDir("porumea-io") {}
};
