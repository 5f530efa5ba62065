// A loop that reads the database line by line and pumps messages between
// lines, as the quick scan does, while the main window is resized: the
// window reads the database date afresh but the loop's place stays put.

#include "workflow/app_harness.h"

#include "app/main_form.h"
#include "engine/database_cipher.h"
#include "engine/threat_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;
using namespace vq::testing;

TEST(ScanReading, AResizeInTheMiddleNeitherRestartsNorStopsTheReading) {
    AppHarness h;
    h.putFile(DatabasePath, CipherText("Database of 12.03.2014           \r\n"
                                       "[Start]\r\n"
                                       "[Trojan.A]:a.exe\r\n"
                                       "[Trojan.B]:b.exe\r\n"
                                       "[Win32Root]\\system\r\n"
                                       "[Trojan.C]:c.exe\r\n"
                                       "[Trojan.D]:d.exe\r\n"
                                       "[Trojan.E]:e.exe\r\n"
                                       "_end\r\n"));
    ASSERT_EQ(h.startUp(), std::nullopt);
    ASSERT_EQ(h.run(), 0);
    TForm1& main = *h.windows().Form1;
    ThreatDatabase& database = h.app().database;

    database.setPosition(0);
    ReadDatabaseLine(database); // the header
    std::vector<std::string> lines;
    bool finished = false;
    for (int guard = 0; guard < 50 && !finished; ++guard) {
        const std::string line = ReadDatabaseEntryLine(database, {});
        if (line == "_end") {
            finished = true;
            break;
        }
        lines.push_back(line);
        if (lines.size() == 2) {
            // The user restores the window: the backend reports its new size,
            // then the window is shown again.
            main.sb1.setPanelText(2, "stale");
            h.ui.queue([&] { main.resized(); });
            h.ui.queue([&] {
                main.hide();
                main.show();
            });
        }
        h.ui.processMessages();
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"[Trojan.A]:a.exe", "[Trojan.B]:b.exe", "[Trojan.C]:c.exe",
                                        "[Trojan.D]:d.exe", "[Trojan.E]:e.exe"}));
    EXPECT_EQ(h.ui.queuedActions(), 0u);
    EXPECT_EQ(main.sb1.panelText(2), "Last Update: Database of 12.03.2014           ");
    EXPECT_EQ(main.Label2.caption(), "Last Update: Database of 12.03.2014           ");
}
