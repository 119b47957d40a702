// makepictures: writes the demonstration's generated pictures.
//   makepictures DIR               the five sample-show bitmaps into DIR
//   makepictures --builtin FILE    the window's built-in picture
//   makepictures --photos DIR [WxH]  four landscape photos as JPEG files
//                                    (default 960x600)
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "Pictures.h"
#include "authoring/BmpWriter.h"

int main(int argc, char** argv) {
  try {
    if (argc == 2) {
      pictures::WriteShowPictures(argv[1]);
      return 0;
    }
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--photos") {
      int w = 960, h = 600;
      if (argc == 4 && (std::sscanf(argv[3], "%dx%d", &w, &h) != 2 || w < 1 || h < 1 || w > 8192 || h > 8192)) {
        std::cerr << "makepictures: bad size " << argv[3] << '\n';
        return 2;
      }
      pictures::WritePhotos(argv[2], w, h);
      return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--builtin") {
      WriteBmpFile(argv[2], pictures::BuiltinScene(), pictures::kBuiltinFormat);
      return 0;
    }
  } catch (const std::exception& e) {
    std::cerr << "makepictures: " << e.what() << '\n';
    return 1;
  }
  std::cerr << "usage: makepictures DIR | makepictures --builtin FILE | makepictures --photos DIR [WxH]\n";
  return 2;
}
