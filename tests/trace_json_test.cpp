// The trace's strings: UTF-8 text is copied byte for byte, bytes that are not
// UTF-8 become U+FFFD, so that every line the program prints parses as JSON.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "DemoFixture.h"
#include "ProgramRun.h"
#include "quendle/surface/raster/Trace.h"

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

}  // namespace

TEST(TraceJson, StringsKeepUtf8AndReplaceWhatIsNot) {
  const std::string r = kReplacement;
  struct Case {
    std::string in, out;
  } cases[] = {
      {"TQuendle Demo", "\"TQuendle Demo\""},
      {"a\"b\\c\nd\te\x01", "\"a\\\"b\\\\c\\nd\\te\\u0001\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBD", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBD\""},
      {"\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB", "\"\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\""},
      {"\xFF\xFE.png", "\"" + r + r + ".png\""},         // bytes that never start a sequence
      {"x\x80y", "\"x" + r + "y\""},                       // a lone continuation byte
      {"\xE2\x82", "\"" + r + "\""},                       // cut short at the end: one
      {"\xE2\x82x", "\"" + r + "x\""},                     // cut short before a letter
      {"\xC0\xAF", "\"" + r + r + "\""},                   // overlong
      {"\xE0\x80\xAF", "\"" + r + r + r + "\""},           // overlong, three bytes
      {"\xED\xA0\x80", "\"" + r + r + r + "\""},           // a surrogate
      {"\xF4\x90\x80\x80", "\"" + r + r + r + r + "\""},   // above U+10FFFF
      {"\xF0\x9F\x98", "\"" + r + "\""},                   // a four-byte sequence cut short
      {"\xC3", "\"" + r + "\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.in), c.out) << c.in;
}

// Every line through Python's strict UTF-8 decoder and its JSON parser.
TEST(TraceJson, EveryLineOfATraceWithForeignBytesParses) {
  TScopedWorkDir dir("trace_json");
  std::ofstream("script.txt", std::ios::binary)
      << "box 10 10\npicture \xFF\xFE.png\npicture 4 4\nset Step 1\nstart Pause\ntick 2\n";
  const TProgramResult run = RunQuendle({"run", "-", "--trace"}, "script.txt");
  ASSERT_EQ(run.Status, 1) << run.Err;  // the line that named the missing file failed
  // The message itself already shows the name's foreign bytes as \xHH.
  EXPECT_NE(run.Out.find("{\"error\":\"cannot open picture \\\\xFF\\\\xFE.png\"}\n"), std::string::npos)
      << run.Out;
  std::ofstream("trace.jsonl", std::ios::binary) << run.Out;
  const std::string check =
      "python3 -c 'import json, sys\n"
      "lines = open(\"trace.jsonl\", \"rb\").read().split(b\"\\n\")[:-1]\n"
      "assert len(lines) > 3\n"
      "for line in lines: json.loads(line.decode(\"utf-8\", \"strict\"))\n'";
  EXPECT_EQ(std::system(check.c_str()), 0);
}
