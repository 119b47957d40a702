#pragma once
// Picture files made to hurt a decoder, as a user meets them in downloads:
// bomb headers that claim a huge picture in a few bytes, truncated and corrupt
// files, formats that are not offered. Each case says the fault it must get.
#include <string>
#include <vector>

#include "PictureEncoders.h"
#include "quendle/picture/PictureFile.h"

struct THostileCase {
  std::string Name;  // also the file name the seed corpus gives it
  TFileBytes Bytes;
  TPictureFault Fault;
  std::string Reason;  // the start of the reason the decoder must give
};

std::vector<THostileCase> HostilePictureCases();

// Small good files of each format and variant (for seeds and round trips).
std::vector<std::pair<std::string, TFileBytes>> GoodPictureSeeds();
