/*
 * One test's images and project share a folder: Tim writes an image and returns its path, and
 * Project puts such paths into p.kpj, the same file at each call.
 */
#pragma once

#include "ImageFixtures.h"
#include "ProjectBytes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A fresh folder for image files and a project listing them.
class CProjectFolderTest : public ::testing::Test {
protected:
    std::string Tim(const std::string& name, const CTimRecipe& recipe) {
        const std::string path = dir.File(name);
        WriteFileBytes(path, MakeTim(recipe));
        return path;
    }
    std::string Project(const std::vector<std::string>& paths) {
        const std::string path = dir.File("p.kpj");
        WriteFileBytes(path, ProjectBytes(paths));
        return path;
    }

    CTempDir dir;
};
