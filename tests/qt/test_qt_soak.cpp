// Many clicks on the real window (Qt, offscreen): memory, widgets and objects stay flat.
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/qt/qt_fixture.h"

namespace {

// AddressSanitizer holds freed memory back (its quarantine, 256 MB) before reusing it, so the
// resident size grows for the whole run by design (by some 350 MB here); its leak check at exit
// takes over there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeIsMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentSizeIsMeaningful = false;
#else
constexpr bool kResidentSizeIsMeaningful = true;
#endif
#else
constexpr bool kResidentSizeIsMeaningful = true;
#endif

// Resident memory in KiB, from /proc/self/statm (its second field, in pages).
long ResidentKiB() {
  long pages_total = 0, pages_resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return -1;
  const int read = std::fscanf(statm, "%ld %ld", &pages_total, &pages_resident);
  std::fclose(statm);
  if (read != 2) return -1;
  return pages_resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Footprint {
  long resident_kib;
  qsizetype widgets;  // every widget of the application
  qsizetype objects;  // every QObject under the main window
};

}  // namespace

class SoakTest : public QtWindowTest {
 protected:
  Footprint Measure() {
    QCoreApplication::processEvents();
    return {ResidentKiB(), QApplication::allWidgets().size(), Native(*Form1)->findChildren<QObject*>().size()};
  }
};

// 100,000 clicks in blocks of 1,000; each block chooses the next length item, and the copy box
// is ticked in every other block, so both the plain click and the copy to the clipboard run all
// through. Every tenth click is a mouse click on the native button, the others call the
// button's click directly; waiting events (repaints) are handled every 100 clicks.
//
// After the first 6,000 clicks (six blocks: every item with and without the copy) nothing new
// should be made for good. The counts of widgets and of objects under the window must stay
// exactly the same: they count what exists, not how fast, and a click makes no widget or object
// that outlives it. The resident memory may grow by at most 2 MiB: the memory one click frees
// is reused by the next, so after the warm-up the resident size moves by a few pages at most
// (8 to 12 KiB in the runs measured), while the smallest block the allocator hands out
// (32 bytes) kept by every click would add 3 MB over the 94,000 clicks counted.
TEST_F(SoakTest, ClicksLeaveMemoryWidgetsAndObjectsFlat) {
  constexpr int kClicks = 100000;
  constexpr int kWarmUp = 6000;
  constexpr int kBlock = 1000;
  constexpr long kResidentSlackKiB = 2048;

  const Footprint start = Measure();  // also brings in what measuring itself needs
  ASSERT_GT(start.resident_kib, 0);
  ASSERT_GT(start.widgets, 0);
  ASSERT_GT(start.objects, 0);
  Footprint warm{};
  for (int click = 0; click < kClicks; ++click) {
    if (click % kBlock == 0) {
      const int block = click / kBlock;
      ChooseItem(block % 3);
      ASSERT_EQ(Form1->RadioGroup1->ItemIndex(), block % 3);
      const bool copy = block % 2 == 1;
      if (Form1->CheckBox1->Checked() != copy)
        QTest::mouseClick(Native(*Form1->CheckBox1), Qt::LeftButton, {}, QPoint(5, 5));
      ASSERT_EQ(Form1->CheckBox1->Checked(), copy);
    }
    if (click % 10 == 0) {
      ClickButton();
    } else {
      Form1->Button1->Click();
    }
    if (click % 100 == 99) QCoreApplication::processEvents();
    if (click + 1 == kWarmUp) warm = Measure();
  }
  const Footprint last = Measure();

  // The last block had the box ticked: the clipboard holds the last password.
  ASSERT_TRUE(Form1->CheckBox1->Checked());
  EXPECT_TRUE(IsPassword(EditText(), 6, 24));
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), EditText());

  EXPECT_EQ(last.widgets, warm.widgets);
  EXPECT_EQ(last.objects, warm.objects);
  std::printf("resident: %ld KiB at the start, %ld KiB after the warm-up, %ld KiB at the end\n", start.resident_kib,
              warm.resident_kib, last.resident_kib);
  if (kResidentSizeIsMeaningful) {
    EXPECT_LE(last.resident_kib - warm.resident_kib, kResidentSlackKiB);
  }
}
