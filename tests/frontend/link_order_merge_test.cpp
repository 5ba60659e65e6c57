/*
 * Checks that the rows LinkOrder() returns, read front to back, give exactly the routine names of
 * kRecordedOrder in the same order, and that their keys rise strictly. The test reads only each
 * row's Name and Key. Two checks run in one pass. The key check stops a key being used twice, and
 * it also rejects any row whose key is not above the one before. The name check compares whole
 * lists, so a missing, extra, renamed or moved row fails it. The recorded list includes entries
 * whose names do not start with Emit, such as SetMul16uAfterT6963 and FsParameterError; these are
 * compared as they stand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/driver/link_order.h"

namespace qbc {
namespace {

// The order the link step appends the routines in, as it was when every area's rows were
// one table. A row moved between areas, or a key mistyped, shows up here.
const char* const kRecordedOrder[] = {
    "DeclareLateNumberTextCells", "EmitStoreBitVarRoutine", "EmitVaBitRoutine", "EmitLoadBitVarRoutine", "EmitStoreStrRoutine",
    "EmitStoreStrConstRoutine", "EmitInitStrArrayRoutine", "EmitGetCharRoutine", "EmitGetChar1Routine",
    "EmitGetChar2Routine", "EmitGetChar3Routine", "EmitNumToHexRoutine", "EmitPrintByteWordRoutine",
    "EmitPrint1ByteWordRoutine", "EmitPrint2ByteWordRoutine", "EmitPrint3ByteWordRoutine",
    "EmitPrintStringRoutine", "EmitPrint2StringRoutine", "EmitPrint3StringRoutine", "EmitPrint1StringRoutine",
    "EmitPrintStrConstRoutine", "EmitPrint2StrConstRoutine", "EmitPrint3StrConstRoutine",
    "EmitPrint1StrConstRoutine", "EmitPrintCharRoutine", "EmitPrint2CharRoutine", "EmitPrint3CharRoutine",
    "EmitPrint1CharRoutine", "EmitCom1PrintStrConstRoutine", "EmitCom1PrintStringRoutine",
    "EmitCom2PrintStrConstRoutine", "EmitCom2PrintStringRoutine", "EmitCom3PrintStrConstRoutine",
    "EmitCom3PrintStringRoutine", "EmitCom4PrintStrConstRoutine", "EmitCom4PrintStringRoutine",
    "EmitCom1PrintByteWordRoutine", "EmitCom2PrintByteWordRoutine", "EmitCom3PrintByteWordRoutine",
    "EmitCom4PrintByteWordRoutine", "EmitGetSpiCharRoutine", "EmitSpiInputAllRoutine", "EmitSpiStRoutine",
    "EmitHardPrintBinAllRoutine", "EmitHardPrintBinAll1Routine", "EmitHardPrintBinAll2Routine",
    "EmitHardPrintBinAll3Routine", "EmitHardInputBinAllRoutine", "EmitHardInputBinAll1Routine",
    "EmitHardInputBinAll2Routine", "EmitHardInputBinAll3Routine",
    "EmitSoftInputBinAll1Routine", "EmitSoftInputBinAll2Routine", "EmitSoftInputBinAll3Routine",
    "EmitSoftInputBinAll4Routine", "EmitStringCompareRoutine", "EmitStringConstCompareRoutine",
    "EmitLenStrRoutine", "EmitLenStrConstRoutine", "EmitInstrRoutine", "EmitInputRoutine", "EmitInput1Routine",
    "EmitInput2Routine", "EmitInput3Routine", "EmitCom1OutputRoutines", "EmitCom1InputRoutine",
    "EmitCom2OutputRoutines", "EmitCom2InputRoutine", "EmitCom3OutputRoutines", "EmitCom3InputRoutine",
    "EmitCom4OutputRoutines", "EmitCom4InputRoutine", "EmitLcdInitRoutine", "EmitLcdWriteRoutines",
    "EmitLcdEnRoutine", "EmitLcdEnableSelectRoutine", "EmitLcdByteWordRoutine", "EmitLcdStringRoutine", "EmitLcdStringConstRoutine",
    "EmitLcdHexRoutine", "EmitOutSpiRoutine", "EmitShiftOutRoutine", "EmitShiftInRoutine",
    "EmitShiftOutAllRoutine", "EmitSpiOutAllRoutine", "Emit1WireRoutines", "Emit1WireReadAllRoutine",
    "Emit1WireWriteAllRoutine", "EmitCalcCrc8Routine", "EmitI2CRoutines", "EmitI2CWriteAllRoutine", "EmitI2CRoutinesMode2",
    "EmitI2CRoutinesMode3", "EmitShiftLeftByteRoutine", "EmitShiftLeftWordRoutine", "EmitShiftLeftLongRoutine",
    "EmitShiftRightByteRoutine", "EmitShiftRightWordRoutine", "EmitShiftRightLongRoutine",
    "EmitRotateLeftByteRoutine", "EmitRotateLeftWordRoutine", "EmitRotateRightByteRoutine",
    "EmitRotateRightWordRoutine", "EmitRotateRightLongRoutine", "EmitRotateLeftLongRoutine",
    "EmitWriteEERoutine", "EmitReadEERoutine", "EmitFindStrConstRoutine", "EmitKeyRoutines",
    "EmitPcKeyRoutines", "EmitBcdRoutine", "EmitFromBcdRoutine", "EmitAdcRoutine", "EmitAdc8Routine",
    "EmitSoundRoutine", "EmitMemCopyRoutine", "EmitCopyLcdCharsRoutine", "EmitRc5ReceiveRoutine",
    "EmitRc5Ovf0InterruptRoutine", "EmitDtmfRoutines", "EmitInterruptSwUartRoutines",
    "EmitT6963GraphLcdSetRoutines", "SetMul16uAfterT6963", "EmitHd61202GraphLcdInitRoutines",
    "EmitSed1520GraphLcdInitRoutines", "EmitPcd8544GraphLcdInitRoutines", "EmitT6963NumbersRoutine",
    "EmitT6963StringRoutine", "EmitT6963StringConstRoutine", "EmitT6963GraphCharPrintRoutine",
    "EmitT6963GraphNumPrintRoutine", "EmitT6963FontStringConstRoutine", "EmitT6963NumStringConstRoutine",
    "EmitT6963FontHexRoutine", "EmitT6963ChrRoutine", "EmitT6963BoxRoutine", "EmitT6963GraphHomeAreaRoutines",
    "EmitT6963TextHomeAreaRoutines", "EmitT6963Pset8Routine", "EmitT6963Pset6Routine", "FsParameterError",
    "EmitT6963PointRoutine", "EmitT6963CircleRoutine", "EmitT6963LineRoutine", "EmitT6963LineHRoutine",
    "EmitT6963LineVRoutine", "EmitT6963ImgGetRoutine", "EmitT6963ImgSetRoutine", "EmitT6963ImgArraySetRoutine",
    "EmitT6963FillRoutine", "EmitT6963InverseRoutine", "EmitT6963WriteByteRoutine", "EmitT6963ReadRoutines",
    "EmitT6963HexRoutine", "EmitFontSelectRoutine", "EmitHd61202PsetRoutine", "EmitHd61202CalcPixRoutine",
    "EmitHd61202NumbersRoutine", "EmitHd61202StringRoutine", "EmitHd61202StringConstRoutine",
    "EmitHd61202HexRoutine", "EmitHd61202GraphCharPrintRoutine", "EmitHd61202ImgSetRoutine",
    "EmitHd61202ImgArraySetRoutine", "EmitHd61202InverseRoutine", "EmitHd61202FillRoutine",
    "EmitHd61202LineHRoutine", "EmitHd61202LineVRoutine", "EmitHd61202BoxRoutine", "EmitHd61202CircleRoutine",
    "EmitHd61202LineRoutine", "EmitHd61202PointRoutine", "EmitHd61202LineHRoutineAlt",
    "EmitSed1520PsetRoutine", "EmitSed1520CalcPixRoutine", "EmitSed1520NumbersRoutine",
    "EmitSed1520StringRoutine", "EmitSed1520StringConstRoutine", "EmitSed1520HexRoutine",
    "EmitSed1520GraphCharPrintRoutine", "EmitSed1520ImgSetRoutine", "EmitSed1520ImgArraySetRoutine",
    "EmitSed1520InverseRoutine", "EmitSed1520FillRoutine", "EmitSed1520LineHRoutine", "EmitSed1520LineVRoutine",
    "EmitSed1520BoxRoutine", "EmitSed1520CircleRoutine", "EmitSed1520LineRoutine", "EmitSed1520PointRoutine",
    "EmitSed1520LineHRoutineAlt", "EmitPcd8544NumbersRoutine", "EmitPcd8544StringRoutine",
    "EmitPcd8544StringConstRoutine", "EmitPcd8544GraphCharPrintRoutine", "EmitPcd8544ImgSetRoutine",
    "EmitPcd8544ImgArraySetRoutine", "EmitPcd8544InverseRoutine", "EmitPcd8544HexRoutine",
    "EmitSoftInputCom1Routine", "EmitSoftInputCom2Routine", "EmitSoftInputCom3Routine",
    "EmitSoftInputCom4Routine", "EmitInputBuffer", "EmitStrToNumRoutine", "EmitHexStrToNumRoutine", "EmitStrToLongRoutine",
    "EmitHexStrToLongRoutine", "EmitLongToStrRoutine",
    "EmitIntToStrRoutine", "EmitByteToStrRoutine", "EmitLcaseRoutine", "EmitUcaseRoutine", "EmitSortRoutine",
    "EmitSqr16Routine", "EmitSqr32Routine", "EmitFind8RoutineAlt", "EmitFind8Routine", "EmitFind16Routine",
    "EmitFind16RoutineAlt", "EmitWaitmsRoutine", "EmitWaitusRoutine", "EmitWaitMicroRoutine",
    "EmitWait5usRoutine", "EmitWaitsRoutine", "EmitWaitTicksRoutine", "EmitMpy8uRoutine", "EmitSharedDivisionRoutines", "EmitDiv8uRoutine",
    "EmitMp16uRoutine", "EmitDi16uRoutine", "EmitMp16sRoutine", "EmitDi16sRoutine", "EmitMul32Routine",
    "EmitDiv32Routine", "EmitIntToLongRoutine", "EmitIntToLongR16Routine", "EmitFloatCoreRoutines",
    "EmitFloatAddSubRoutine", "EmitFloatMulRoutine", "EmitFloatDivRoutine", "EmitFloatMoveRoutine",
    "EmitFloatToExpRoutine", "EmitFloatModRoutine", "EmitFloatModfRoutine", "EmitFloatIntRoutine",
    "EmitFloatFractRoutine", "EmitFloatCompareRoutine", "EmitFloatSinCosRoutine", "EmitFloatAsinAcosRoutine", "EmitFloatTanRoutine", "EmitFloatQuadrantRoutine",
    "EmitFloatAtanRoutine", "EmitFloatAtan2Routine", "EmitFloatPowRoutine", "EmitFloatPotRoutine",
    "EmitFloatWideRoutine", "EmitFloatSqrtRoutine", "EmitFloatLogRoutine", "EmitFloatLn2Routine", "EmitFloatExpRoutine", "EmitFloatSinhRoutine", "EmitFloatCoshRoutine",
    "EmitFloatTanhRoutine", "EmitFloatDecPointRoutine", "EmitFloatFormatRoutine", "EmitFloatStrRoutine",
    "EmitMemFillRoutine",
};

// The name list and the key check fail on their own, so one run can report a moved row and a
// reused key together.
TEST(LinkOrder, AreasMergeIntoTheRecordedOrderWithUniqueKeys) {
  // Collects the names in the order the rows are visited, so the comparison below checks order as
  // well as membership.
  std::vector<std::string> merged;
  int previous = 0;  // the rows come sorted, so a key no greater than the last one is taken twice
  // LinkOrder() is walked once, front to back, and nothing here sorts it, so the order compared is
  // the order the rows are given in.
  for (const LinkRow& row : LinkOrder()) {
    // Pushed before the key check, so a row with a bad key still takes its place in the merged
    // list, and the name comparison stays aligned.
    merged.push_back(row.Name);
    // Because previous starts at 0, the first key must be at least 1. For keys 10, 20, 20 the
    // third row fails with "<name> shares key 20". A key lower than the one before it, for example
    // 10 after 20, also fails here with the same message.
    EXPECT_GT(row.Key, previous) << row.Name << " shares key " << row.Key;
    // The next row is compared with this row's key, not with the largest key seen so far. After a
    // failure, checking therefore goes on from the key just read.
    previous = row.Key;
  }
  // Compares the whole lists, so a difference in length fails as well as a difference at any
  // position. On failure gtest prints both vectors, which shows which name moved, went missing or
  // was added.
  EXPECT_EQ(merged, std::vector<std::string>(std::begin(kRecordedOrder), std::end(kRecordedOrder)));
}

}  // namespace
}  // namespace qbc
