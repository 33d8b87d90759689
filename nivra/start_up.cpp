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

namespace nivra {
namespace {

// Qt logs on whichever thread it is on (xcb's event thread runs before QApplication is made), so
// what the handler keeps is atomic, or reached under `platform_mutex`.
std::atomic<QtMessageHandler> previous_handler{nullptr};
// Qt said that a display it tried did not answer, or refused it.
std::atomic<bool> display_failed{false};
// The platform Qt last said it could not start.
std::mutex platform_mutex;
std::string platform_name;

void set_platform(const QString& name) {
    const std::lock_guard lock(platform_mutex);
    platform_name = name.toStdString();
}

std::string platform() {
    const std::lock_guard lock(platform_mutex);
    return platform_name;
}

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

bool no_platform(const QString& text) {
    return text.contains(QLatin1String("no Qt platform plugin could be initialized"));
}

std::string text_of(const char* text) {
    return text != nullptr ? text : "";
}

std::string no_display_line() {
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const std::string value = text_of(std::getenv(name)); !value.empty()) {
            named += (named.empty() ? "" : " or ") + std::string(name) + "=\"" + value + "\"";
        }
    }
    return "nivra: no display to open the window on: " +
           (named.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set"
                          : "none could be opened at " + named + " (Qt's reason is above)") +
           "; start it in a desktop session, or set DISPLAY to a running X server or "
           "WAYLAND_DISPLAY to a running Wayland compositor";
}

// The list of plugins that Qt's fatal message ends with is kept: it is what to choose from.
std::string platform_line(const QString& fatal) {
    const std::string name = platform();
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

void watch(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const QString category = QString::fromUtf8(text_of(context.category));
    if (says_display_failed(category, text)) {
        display_failed.store(true);
    } else if (const QString name = platform_not_started(category, text); !name.isEmpty()) {
        set_platform(name);
    }
    if (type == QtFatalMsg && no_platform(text)) {
        const std::string line = display_failed.load() ? no_display_line() : platform_line(text);
        std::fprintf(stderr, "%s\n", line.c_str());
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

} // namespace nivra
