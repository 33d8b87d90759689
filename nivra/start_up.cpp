// SPDX-License-Identifier: GPL-3.0-or-later
#include "nivra/start_up.hpp"

#include <QLatin1String>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

namespace nivra {
namespace {

// Qt logs on whichever thread it is on (xcb's event thread runs before QApplication is made), so
// what the handler keeps is atomic, or reached under `seen_mutex`.
std::atomic<QtMessageHandler> previous_handler{nullptr};

// What Qt said of each platform plugin it could not start.
struct platforms_seen {
    std::string failed;  // one it has, which failed for a reason other than its display
    std::string missing; // one it does not have
    bool x_display = false, wayland_display = false; // whose display did not answer
    // A display did not answer, and Qt has not yet named the plugin that tried it (where the
    // logging rules leave Qt's plugin messages out, it never does).
    bool unnamed_display = false;
};
std::mutex seen_mutex;
platforms_seen seen;

// What Qt 6.4 and 6.8 write on these events: xcb's warning, Wayland's, Qt's on each platform
// plugin it could not start (whose name it quotes), and its fatal message once none started.
bool says_display_failed(const QString& category, const QString& text) {
    return (category == QLatin1String("qt.qpa.xcb") &&
            text.startsWith(QLatin1String("could not connect to display"))) ||
           text.startsWith(QLatin1String("Failed to create wl_display"));
}

QString platform_not_started(const QString& category, const QString& text) {
    const QLatin1String quoted("the Qt platform plugin \"");
    const qsizetype start = text.indexOf(quoted);
    if (category != QLatin1String("qt.qpa.plugin") || start < 0) {
        return {};
    }
    const qsizetype from = start + quoted.size();
    return text.mid(from, text.indexOf(QLatin1Char('"'), from) - from);
}

void note_display_failed() {
    const std::lock_guard lock(seen_mutex);
    seen.unnamed_display = true;
}

// A plugin that failed right after its display did not answer failed for that reason: a display
// that is there, but whose plugin cannot load, is not reported as missing.
void note_not_started(const QString& name, const QString& text) {
    const std::lock_guard lock(seen_mutex);
    if (std::exchange(seen.unnamed_display, false)) {
        (name.startsWith(QLatin1String("wayland")) ? seen.wayland_display : seen.x_display) = true;
    } else {
        (text.startsWith(QLatin1String("Could not find")) ? seen.missing : seen.failed) =
            name.toStdString();
    }
}

platforms_seen what_was_seen() {
    const std::lock_guard lock(seen_mutex);
    return seen;
}

bool no_platform(const QString& text) {
    return text.contains(QLatin1String("no Qt platform plugin could be initialized"));
}

std::string text_of(const char* text) {
    return text != nullptr ? text : "";
}

// Names the displays that the failed plugins tried, as they were given, or says they were not.
std::string no_display_line(bool x, bool wayland) {
    std::string named, unset;
    for (const auto& [name, tried] :
         {std::pair{"DISPLAY", x}, std::pair{"WAYLAND_DISPLAY", wayland}}) {
        if (!tried) {
            continue;
        }
        const std::string value = text_of(std::getenv(name));
        std::string& list = value.empty() ? unset : named;
        list += (list.empty() ? "" : " or ") + std::string(name);
        if (!value.empty()) {
            list += "=\"" + value + "\"";
        }
    }
    std::string reason;
    if (!named.empty()) {
        reason = "none could be opened at " + named + " (Qt's reason is above)";
    } else if (text_of(std::getenv("DISPLAY")).empty() &&
               text_of(std::getenv("WAYLAND_DISPLAY")).empty()) {
        reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    } else {
        reason = unset + " is not set";
    }
    return "nivra: no display to open the window on: " + reason +
           "; start it in a desktop session, or set DISPLAY to a running X server or "
           "WAYLAND_DISPLAY to a running Wayland compositor";
}

// The list of plugins that Qt's fatal message ends with is kept: it is what to choose from.
std::string platform_line(const std::string& name, const QString& fatal) {
    std::string line =
        "nivra: Qt could not start " +
        (name.empty() ? std::string("a platform plugin") : "the platform plugin \"" + name + "\"") +
        " to open the window on (Qt's reason is above, and QT_DEBUG_PLUGINS=1 "
        "tells more)";
    const QLatin1String available("Available platform plugins are:");
    if (const qsizetype at = fatal.indexOf(available); at >= 0) {
        line += "; the platform plugins Qt has are:" +
                fatal.mid(at + available.size()).simplified().prepend(u' ').toStdString();
    }
    return line;
}

// A plugin that Qt has but that failed on its own says most; then a display that did not
// answer; then a plugin Qt does not have.
std::string fatal_line(const QString& fatal) {
    const platforms_seen platforms = what_was_seen();
    if (!platforms.failed.empty()) {
        return platform_line(platforms.failed, fatal);
    }
    if (platforms.unnamed_display) {
        return no_display_line(true, true);
    }
    if (platforms.x_display || platforms.wayland_display) {
        return no_display_line(platforms.x_display, platforms.wayland_display);
    }
    return platform_line(platforms.missing, fatal);
}

void watch(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const QString category = QString::fromUtf8(text_of(context.category));
    if (says_display_failed(category, text)) {
        note_display_failed();
    } else if (const QString name = platform_not_started(category, text); !name.isEmpty()) {
        note_not_started(name, text);
    }
    if (type == QtFatalMsg && no_platform(text)) {
        std::fprintf(stderr, "%s\n", fatal_line(text).c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    // Qt's handler writes it now; a fatal one, Qt then ends the program as it documents.
    previous_handler.load()(type, context, text);
}

} // namespace

void watch_start_up() {
    previous_handler.store(qInstallMessageHandler(watch));
}

void end_start_up_watch() {
    qInstallMessageHandler(previous_handler.load());
}

} // namespace nivra
