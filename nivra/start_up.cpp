// SPDX-License-Identifier: GPL-3.0-or-later
#include "nivra/start_up.hpp"

#include <QLatin1String>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace nivra {
namespace {

// Qt logs on whichever thread it is on (xcb's event thread runs before QApplication is made).
std::atomic<QtMessageHandler> previous_handler{nullptr};

bool no_platform(QtMsgType type, const QString& text) {
    return type == QtFatalMsg &&
           text.contains(QLatin1String("no Qt platform plugin could be initialized"));
}

// An environment variable's value, or null where it is unset or empty.
const char* setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// The value as it can be read back on one line, whatever its bytes: quotes and backslashes
// escaped, and every byte outside printable ASCII as \xHH.
std::string quoted(const char* value) {
    std::string text = "\"";
    for (const char* at = value; *at != '\0'; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte < 0x20 || byte >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        } else {
            if (byte == '"' || byte == '\\') {
                text += '\\';
            }
            text += *at;
        }
    }
    return text + "\"";
}

// " with NAME="value", ..." for the settings that chose where the window was to open and are
// set, or nothing. On Windows, Qt opens its window on the desktop it runs in, whatever DISPLAY
// says.
std::string settings_given() {
#ifdef _WIN32
    const char* const names[] = {"QT_QPA_PLATFORM"};
#else
    const char* const names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
#endif
    std::string given;
    for (const char* name : names) {
        if (const char* value = setting(name)) {
            given += (given.empty() ? " with " : ", ") + std::string(name) + "=" + quoted(value);
        }
    }
    return given;
}

// The list of plugins that Qt's fatal message ends with is kept: it is what to choose from.
std::string fatal_line(const QString& fatal) {
#ifndef _WIN32
    if (setting("DISPLAY") == nullptr && setting("WAYLAND_DISPLAY") == nullptr) {
        return "nivra: no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is "
               "set; start it in a desktop session, or set DISPLAY to a running X server or "
               "WAYLAND_DISPLAY to a running Wayland compositor";
    }
#endif
    std::string line = "nivra: Qt could not open the window" + settings_given() +
                       " (Qt's reasons are above, and QT_DEBUG_PLUGINS=1 tells more)";
    const QLatin1String available("Available platform plugins are:");
    if (const qsizetype at = fatal.indexOf(available); at >= 0) {
        line += "; the platform plugins Qt has are:" +
                fatal.mid(at + available.size()).simplified().prepend(u' ').toStdString();
    }
    return line;
}

void watch(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (no_platform(type, text)) {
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
