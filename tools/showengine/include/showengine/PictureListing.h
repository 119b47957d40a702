#pragma once
// The pictures a show is given, as quendle slideshow and quendle-show both
// read them: files named are taken as they are; a directory stands for the
// picture files in it, recognised by their first bytes (files that are no
// picture and hidden ones are passed over), in natural name order, and with
// Recursive for those of its subdirectories too, each where its name falls.
// Shuffle then puts the whole list in an order drawn from Seed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TListingRules {
  bool Recursive = false;
  bool Shuffle = false;
  std::uint32_t Seed = 0;
};

// Appends the pictures of arguments to pictures. Returns an error message
// (a directory that cannot be read), or nothing; finding no picture is not
// an error here.
std::optional<std::string> ListPictures(const std::vector<std::string>& arguments,
                                        const TListingRules& rules,
                                        std::vector<std::string>& pictures);

// The same order for the same seed on every machine: a Fisher-Yates shuffle
// driven by std::mt19937, whose sequence the standard fixes.
void ShufflePictures(std::vector<std::string>& pictures, std::uint32_t seed);
