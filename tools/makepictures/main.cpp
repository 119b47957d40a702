// makepictures: writes the demonstration's generated pictures.
//   makepictures DIR               the five sample-show bitmaps into DIR
//   makepictures --builtin FILE    the window's built-in picture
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
    if (argc == 3 && std::string(argv[1]) == "--builtin") {
      WriteBmpFile(argv[2], pictures::BuiltinScene(), pictures::kBuiltinFormat);
      return 0;
    }
  } catch (const std::exception& e) {
    std::cerr << "makepictures: " << e.what() << '\n';
    return 1;
  }
  std::cerr << "usage: makepictures DIR | makepictures --builtin FILE\n";
  return 2;
}
