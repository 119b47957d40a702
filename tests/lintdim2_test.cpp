/*
 * Exercises a two-dimensional array of integers through its public calls: sizing, element access,
 * resizing, release and refusal. Each test sizes and fills arrays of its own, so no state passes
 * from one to the next. Refused calls run inside ExpectDimError with the message they must give,
 * and the counts or elements are often read again afterwards to see what the refusal left behind.
 */
#include "quendle/lintdim2/LintDim2.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DimErrorCheck.h"

namespace {

// On a sized array High2 is Count2 - 1, but on an empty one both highs are 0, not -1, so a high
// alone cannot tell empty from one element.
void ExpectEmpty(const TLintDim2& a) {
  EXPECT_FALSE(a.HasBlock());
  EXPECT_EQ(a.Count1(), 0);
  EXPECT_EQ(a.Count2(), 0);
  EXPECT_EQ(a.High1(), 0);
  EXPECT_EQ(a.High2(), 0);
}

// Element (2, 3) gets 204. The + 1 keeps (0, 0) from being 0, so a kept element always differs
// from a zeroed one.
void Fill(TLintDim2& a) {
  for (int i = 0; i < a.Count1(); ++i)
    for (int j = 0; j < a.Count2(); ++j) a.SetValue(i, j, 100 * i + j + 1);
}

}  // namespace

TEST(LintDim2, NewArrayIsEmpty) {
  TLintDim2 a;
  ExpectEmpty(a);
  EXPECT_EQ(a.ElemSize(), 0);
}

TEST(LintDim2, SetDimGivesZeroedBlockAndRefusesSecondCall) {
  TLintDim2 a;
  a.SetDim(1, 1);
  EXPECT_EQ(a.GetValue(0, 0), 0);
  EXPECT_EQ(a.ElemSize(), 4);
  a.SetValue(0, 0, 42);
  ExpectDimError([&] { a.SetDim(2, 2); }, "Dimension Is Allready Exist");
  EXPECT_EQ(a.Count1(), 1);
  EXPECT_EQ(a.GetValue(0, 0), 42);
}

TEST(LintDim2, InvalidCountsLeaveArrayEmpty) {
  struct Case { int c1, c2; } cases[] = {{0, 5}, {5, -1}, {INT32_MIN, 1}, {-3, -3}};
  for (auto c : cases) {
    TLintDim2 a;
    ExpectDimError([&] { a.SetDim(c.c1, c.c2); }, "Invalid Index Value");
    ExpectEmpty(a);
  }
}

TEST(LintDim2, RangeTestReportsDimensionAndSignedIndex) {
  TLintDim2 a;
  a.SetDim(13, 9);
  // With 13 and 9 elements the valid indices end at 12 and 8, so the counts themselves are the
  // first values refused.
  ExpectDimError([&] { a.GetValue(13, 0); }, "1-Index Is Over Range(13)");
  ExpectDimError([&] { a.GetValue(0, 9); }, "2-Index Is Over Range(9)");
  ExpectDimError([&] { a.SetValue(-1, 0, 5); }, "1-Index Is Over Range(-1)");
  ExpectDimError([&] { a.SetValue(0, INT32_MIN, 5); }, "2-Index Is Over Range(-2147483648)");
  // Both out of range: only dimension 1 is reported.
  ExpectDimError([&] { a.GetValue(20, 20); }, "1-Index Is Over Range(20)");
  a.SetValue(12, 8, 7);
  EXPECT_EQ(a.GetValue(12, 8), 7);
}

TEST(LintDim2, ElementsAreLaidOutWithDimensionTwoFastest) {
  TLintDim2 a;
  a.SetDim(3, 4);
  a.SetValue(1, 2, 99);
  // Writing (1, 2) must not show at any other index, in particular not (2, 1).
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(a.GetValue(i, j), (i == 1 && j == 2) ? 99 : 0);
}

TEST(LintDim2, HeldValueReadsWhatGetValueReads) {
  TLintDim2 a;
  a.SetDim(3, 5);
  Fill(a);
  // Rows shrink from 5 elements to 2, so a reader still stepping by the old width would miss (1,
  // 0).
  a.ReDim(4, 2, true);  // a new block, dimension 2 narrower
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(a.HeldValue(i, j), a.GetValue(i, j)) << i << "," << j;
}

TEST(LintDim2, ReDimWithoutKeepZeroesEveryElement) {
  TLintDim2 a;
  a.SetDim(4, 3);
  Fill(a);
  a.ReDim(4, 3, false);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(a.GetValue(i, j), 0);
}

TEST(LintDim2, ReDimKeepingPreservesTheOverlap) {
  // From 5x5, the case 7x2 keeps (4, 1) as 402, drops column 2 onwards and gives 0 at (5, 0).
  struct Case { int c1, c2; } cases[] = {{3, 3}, {7, 2}, {5, 8}, {1, 1}};
  for (auto c : cases) {
    TLintDim2 a;
    a.SetDim(5, 5);
    Fill(a);
    a.ReDim(c.c1, c.c2, true);
    EXPECT_EQ(a.Count1(), c.c1);
    EXPECT_EQ(a.High2(), c.c2 - 1);
    for (int i = 0; i < c.c1; ++i)
      for (int j = 0; j < c.c2; ++j)
        EXPECT_EQ(a.GetValue(i, j), (i < 5 && j < 5) ? 100 * i + j + 1 : 0)
            << c.c1 << "x" << c.c2 << " at " << i << "," << j;
  }
}

TEST(LintDim2, ReDimKeepingOnEmptyArrayFailsAllocation) {
  TLintDim2 a;
  a.SetDim(2, 2);
  a.FreeDim();
  ExpectEmpty(a);
  ExpectDimError([&] { a.ReDim(4, 4, true); }, "Memory Allocation Faild");
  ExpectEmpty(a);
}

TEST(LintDim2, ReDimRejectsBadCountsBeforeAllocating) {
  TLintDim2 a;
  a.SetDim(2, 2);
  a.SetValue(1, 1, 5);
  ExpectDimError([&] { a.ReDim(0, 3, true); }, "Invalid Index Value");
  // Even without keep the old block survives here, because the counts are refused before it is
  // released.
  ExpectDimError([&] { a.ReDim(3, -1, false); }, "Invalid Index Value");
  EXPECT_EQ(a.GetValue(1, 1), 5);
}

TEST(LintDim2, OverflowingByteCountIsRefusedNotShrunk) {
  TLintDim2 a;
  // 4 * 65536 * 65536 bytes wraps to 0 in 32 bits: it must be refused.
  ExpectDimError([&] { a.SetDim(65536, 65536); }, "Memory Allocation Faild");
  EXPECT_FALSE(a.HasBlock());
  EXPECT_EQ(a.ElemSize(), 4);  // set before the request, as documented
  EXPECT_EQ(a.Count1(), 0);

  TLintDim2 b;
  b.SetDim(2, 2);
  b.SetValue(0, 1, 9);
  // 4 * 2147483647 * 2 is 17179869176 bytes, beyond 32 bits. With keep, the old block must outlive
  // the failed request.
  ExpectDimError([&] { b.ReDim(INT32_MAX, 2, true); }, "Memory Allocation Faild");
  EXPECT_EQ(b.Count1(), 2);
  EXPECT_EQ(b.GetValue(0, 1), 9);
  // Without keep the old block is already gone when the request fails.
  ExpectDimError([&] { b.ReDim(INT32_MAX, 2, false); }, "Memory Allocation Faild");
  EXPECT_FALSE(b.HasBlock());
  EXPECT_EQ(b.Count1(), 0);
}

TEST(LintDim2, AccessOnEmptyArrayIsRefused) {
  TLintDim2 a;
  // Both counts are 0, so even index 0 is out of range, and dimension 1 is the one reported.
  ExpectDimError([&] { a.GetValue(0, 0); }, "1-Index Is Over Range(0)");
  ExpectDimError([&] { a.SetValue(0, 0, 1); }, "1-Index Is Over Range(0)");
}
