#pragma once

#include "TimEntry.h"

#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The numbers a game's code needs to draw an entry: its texture page, its CLUTs and where
// its texels start inside the page. The GPU samples 4-, 8- and 15-bit textures only; a 24-bit
// picture is only ever displayed, so it has no texture page and no texel offsets.
struct CTextureIds {
    std::string path; // as the command opened the file
    std::string
        projectPath; // relative to the project's folder with '/' (ImagePaths.h): the same in every clone
    std::optional<uint16_t> tpage;
    std::optional<uint16_t> clut; // the first row's, for entries with a CLUT block
    std::vector<uint16_t> cluts;  // every row's, the first row first
    std::optional<int> u;
    std::optional<int> v;
    int width = 0;  // in texels (pixels)
    int height = 0; // in rows
};

CTextureIds ComputeTextureIds(const CTimEntry& entry, const std::filesystem::path& projectFolder);

// A C header with one block of #defines per entry, each after its project path in a comment.
// Its bytes depend on the project's content alone, so that clones of a project in different
// folders give the same header and a build that regenerates it rebuilds nothing. The guard
// against double inclusion comes from the project file's name ("sprites.kpj":
// SPRITES_KPJ_IDS_H), so that headers of two projects can be included together. `prefix`, an
// identifier or empty, goes with '_' before every name and the guard. NAME_CLUT is the first
// CLUT row's ID; NAME_CLUT_1, NAME_CLUT_2, ... the other rows'.
std::string TextureIdsHeader(const std::vector<CTextureIds>& ids, const std::string& projectFileName,
                             const std::string& prefix);

// An upper-case C identifier from `text`: ASCII letters and digits, every run of other bytes
// one '_', none at either end, so that nothing C reserves can come out (no leading '_', no
// "__"). An empty result is `prefix`, one starting with a digit gets `prefix` and '_' before it.
std::string CIdentifier(std::string_view text, std::string_view prefix);

// The stems of the #define names, one per entry, in order, each after `prefix` and '_' when
// there is one. A stem is the file's name by CIdentifier with the prefix "TIM". Files of
// different project paths whose names give the same stem all get their folders in front of it
// ("enemies/x.tim": ENEMIES_X_TIM, "../x.tim": UP_X_TIM), whatever their order in the
// project. Stems that still meet are told apart by "_2", "_3", ... in the byte order of their
// project paths, then in project order for one path listed twice; no number takes a stem
// another file has.
std::vector<std::string> TextureIdNames(const std::vector<CTextureIds>& ids, const std::string& prefix);
