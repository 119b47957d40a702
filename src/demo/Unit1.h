#pragma once
// TForm1, the demonstration window: the transition component on a black ground,
// a hidden picture control, and a panel with one button per effect plus Sample,
// which plays a scripted show of fourteen effects chained through the
// component's end-of-effect event.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "quendle/Quendle.h"
#include "quendle/surface/object/Controls.h"

class TForm1 : public TForm {
 public:
  // Builds the window from its stored description, binds the component's
  // picture once every control exists, then runs OnCreate.
  explicit TForm1(TComponent* owner);

  // The window's controls (all owned by the window).
  TImage* Image1 = nullptr;
  TQuendle* Quendle = nullptr;
  TPanel* Panel1 = nullptr;
  TButton* BurstOut = nullptr;
  TButton* BurstIn = nullptr;
  TButton* WheelIn = nullptr;
  TButton* WheelOut = nullptr;
  TButton* ZoomIn = nullptr;
  TButton* ZoomOut = nullptr;
  TButton* Sample = nullptr;
  TButton* MosaicOut = nullptr;
  TButton* MosaicIn = nullptr;
  TButton* CirWipeIn = nullptr;
  TButton* CirWipeOut = nullptr;
  TButton* SpotOut = nullptr;
  TButton* SpotIn = nullptr;
  TButton* SpotMove = nullptr;
  TButton* SpinVir = nullptr;
  TButton* SpinHor = nullptr;
  TButton* RollUp = nullptr;
  TButton* RollLeft = nullptr;
  TButton* RollDown = nullptr;
  TButton* RollRight = nullptr;

  // Event handlers, bound by name from the stored description.
  void FormCreate(TObject* sender);
  void WheelInClick(TObject* sender);
  void WheelOutClick(TObject* sender);
  void BurstInClick(TObject* sender);
  void BurstOutClick(TObject* sender);
  void SpotInClick(TObject* sender);
  void SpotOutClick(TObject* sender);
  void SpotMoveClick(TObject* sender);
  void MosaicInClick(TObject* sender);
  void MosaicOutClick(TObject* sender);
  void CirWipeInClick(TObject* sender);
  void CirWipeOutClick(TObject* sender);
  void ZoomInClick(TObject* sender);
  void ZoomOutClick(TObject* sender);
  void SpinVirClick(TObject* sender);
  void SpinHorClick(TObject* sender);
  void RollUpClick(TObject* sender);
  void RollDownClick(TObject* sender);
  void RollLeftClick(TObject* sender);
  void RollRightClick(TObject* sender);
  // The sample show: SampleClick writes the script and plays its first entry;
  // each end of an effect plays the next one.
  void SampleClick(TObject* sender);
  void QuendleEffectEnd(TObject* sender);

  // The directory the show opens its bitmaps from. Empty (as created) means
  // the current directory, by the files' relative names.
  void SetShowPictureDir(const std::filesystem::path& dir) { FShowPictureDir = dir; }

 protected:
  // The sample show's script: entry FSeqIndex is played by the next end of an
  // effect; an index above 20 means no show is running.
  static constexpr int kSeqEntries = 21;
  std::int32_t FSeqIndex = 0;
  std::array<std::int32_t, kSeqEntries> FSeqEffect{};
  std::array<std::int32_t, kSeqEntries> FSeqStep{};
  std::array<std::string, kSeqEntries> FSeqFile{};

 private:
  std::string ShowFilePath(const std::string& file) const;
  std::filesystem::path FShowPictureDir;

  void PlayButton(std::uint8_t effect);
  void StartShowEffect(std::int32_t showCode);
  TNotifyEvent Handler(std::string_view name);
  void BindFields();
};

extern TForm1* Form1;

// The bitmap files the sample show loads, in the order it loads them.
std::vector<std::string> SampleShowFiles();
