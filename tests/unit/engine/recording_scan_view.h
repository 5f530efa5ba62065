#pragma once
// A scan view that keeps what a run showed: the alert lines with their check
// marks, the log, the status texts, the buttons and the message boxes.

#include "engine/scan_view.h"

#include <functional>
#include <string>
#include <vector>

namespace vq::testing {

class RecordingScanView : public ScanView {
  public:
    struct Line {
        std::string text;
        bool checked = false;
        bool enabled = true;
    };

    std::string text(std::size_t index) override {
        // The texts the engine uses, as the English message table has them.
        switch (index) {
        case 5:
            return ": Infected file (";
        case 6:
            return ": Cannot open file (";
        case 7:
            return ": Scanning, please wait...";
        case 8:
            return "Scanning...";
        case 9:
            return "Initialize some settings, please wait...";
        case 10:
            return "Initialize error...";
        case 11:
            return "Infected with ";
        case 12:
            return ": Infected directory ";
        case 13:
            return "You have some viruses in your computer.";
        case 14:
            return "Please Scan your computer with Velqora Pro to remove discovered viruses.";
        case 15:
            return "Virus list:";
        case 16:
            return "Checking ";
        case 17:
            return " Dangerous files have been found on your computer.";
        case 18:
            return "Click on \"Fix\" button to fix selected tasks.";
        case 19:
            return "You have ";
        case 21:
            return "Alert";
        case 23:
            return "Information";
        case 24:
            return ": Your computer is clean!";
        case 25:
            return "Your computer is clean...";
        case 26:
            return "Your computer is clean from this kind of viruses!";
        case 27:
            return "Do you wish to send us your log file for analyze and statistics?";
        case 28:
            return "Question";
        case 29:
            return "Scan process aborted.";
        case 30:
            return "Scan process finished.";
        case 98:
            return " dangerous files in your computer, click \"Fix\" button to fix this tasks!";
        case 99:
            return " Scan process abort.";
        case 2:
            return "Error";
        case 31:
            return "Cleaning please wait...";
        case 32:
            return "Cleaning ";
        case 33:
            return ": Cleaning ";
        case 34:
            return "Cleaning...";
        case 35:
            return "Clean...[%f sec]";
        case 36:
            return ": File cleaned ";
        case 37:
            return ": Cannot clean file.";
        case 38:
            return "Cannot clean file ";
        case 40:
            return ": Directory removed ";
        case 41:
            return "Clean...";
        case 42:
            return ": Cannot remove directory ";
        case 43:
            return " Cleaning process finished!";
        case 44:
            return " alerts have been cleaned!";
        case 45:
            return "Do you wish to send us your log file for further analyze and statistics?";
        case 46:
            return ": Cleaning process aborted!";
        case 47:
            return "If you wish Click on \"Quick Scan\" button to start scan again.";
        case 48:
            return "Fix process aborted.";
        case 49:
            return "Fix process finished.";
        case 50:
            return "Adding alerts to Quarantine, please wait...";
        case 51:
            return "Add in Quarantine ";
        case 52:
            return ": Add in Quarantine ";
        case 53:
            return ": File added ";
        case 54:
            return ": Cannot add file, it might be already in quarantine ";
        case 55:
            return " Current process finished!";
        case 56:
            return " To Fix tasks click on Fix button!";
        case 57:
            return " alerts have been added to quarantine!";
        case 58:
            return "Process finished.";
        case 136:
            return "Note:";
        case 137:
            return "To Clean reported tasks please click on Fix Button";
        case 180:
            return "Startup ";
        case 181:
            return "Service ";
        default:
            return std::string("<message ").append(std::to_string(index)).append(">");
        }
    }
    std::string timeText() override { return "12:00:00"; }

    int alertLineCount() override { return static_cast<int>(lines.size()); }
    void clearAlertLines() override { lines.clear(); }
    void addAlertLine(const std::string& t) override { lines.push_back({t, true, true}); }
    void addDisabledLine(const std::string& t) override { lines.push_back({t, false, false}); }
    void addHeaderLine(const std::string& t) override {
        lines.insert(lines.begin(), {t, false, false});
    }
    void deleteAlertLine(int index) override { lines.erase(lines.begin() + index); }
    void setAlertLineText(int index, const std::string& t) override { lines.at(index).text = t; }
    bool alertLineChecked(int index) override { return lines.at(index).checked; }

    void clearLog() override { logLines.clear(); }
    void log(const std::string& line) override { logLines.push_back(line); }
    void setStatus(const std::string& t) override { statuses.push_back(t); }
    void setButtons(const ScanButtons& b) override { buttons.push_back(b); }
    void processMessages() override {
        ++pumps;
        if (onPump) onPump();
    }
    void tell(const std::string& t, const std::string& caption) override {
        boxes.push_back(caption + ": " + t);
    }
    void tellError(const std::string& t, const std::string& caption) override {
        boxes.push_back(caption + "! " + t);
    }
    bool ask(const std::string& t, const std::string& caption) override {
        boxes.push_back(caption + "? " + t);
        return answerYes;
    }

    std::vector<Line> lines;
    std::vector<std::string> logLines;
    std::vector<std::string> statuses;
    std::vector<ScanButtons> buttons;
    std::vector<std::string> boxes;
    int pumps = 0;
    bool answerYes = false;
    std::function<void()> onPump;
};

} // namespace vq::testing
