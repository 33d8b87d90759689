# SPDX-License-Identifier: GPL-3.0-or-later
# What the Windows Qt is built with: Qt's own feature switches, as an initial cache (cmake -C),
# for Qt 6.4 and 6.8 alike; NIVRA_QT_VERSION tells them apart where they differ.
# Kept: what the program and its tests reach, and what Qt's own code for that needs. Core, Gui,
# Widgets and Test; the windows and minimal platforms; the native style; the PNG reader, and the
# GIF and JPEG readers, as a logo may be either. Turned off: everything else that Qt lets go, so
# that no code ships that the program never runs, and no library of it is there to answer for.
# Each feature is named once: a cache entry, once set, keeps its value.
macro(qt_feature_off)
    foreach(feature ${ARGN})
        set(FEATURE_${feature} OFF CACHE BOOL "")
    endforeach()
endmacro()
# Qt drops a feature without a word when one that it needs is off; one asked for stops the
# configuration instead.
macro(qt_feature_on)
    foreach(feature ${ARGN})
        set(FEATURE_${feature} ON CACHE BOOL "")
    endforeach()
endmacro()

# The program's window and what its tests drive: the two entries with their context menu, the
# clipboard and dropped text, the button with its shortcut, the report with its scroll bars, the
# menu bar (whose overflow button is a tool button), the two message boxes, the logo, the screen
# reader's interfaces, the browser opened on the author's page, QSettings, which reads qt.conf,
# and what the tests use (QProcess, QRegularExpression, temporary folders).
qt_feature_on(mainwindow menubar menu lineedit contextmenu clipboard draganddrop pushbutton
    toolbutton label textedit scrollarea scrollbar messagebox dialogbuttonbox shortcut action
    accessibility style_windows style_windowsvista desktopservices png gif jpeg imageformatplugin
    settings process regularexpression temporaryfile library testlib)
# What Qt's own code needs of the others. Qt 6.4's buttons do not compile without button groups
# (which need group boxes), nor its styles without item views, nor its compatibility code without
# tool bars. The native style animates, and its code reaches, without asking whether they are
# there, tab bars and tab widgets (which stack their pages), radio buttons, spin boxes (with their
# validators), the list, tree and table views, and the input dialog, with its combo box (a list
# view of a standard item model).
qt_feature_on(buttongroup groupbox itemviews toolbar animation tabbar tabwidget stackedwidget
    radiobutton spinbox validator listview treeview tableview inputdialog combobox
    standarditemmodel)

# Modules and system integration that nothing uses.
qt_feature_off(network sql xml dbus concurrent printsupport opengl vulkan icu zstd sessionmanager
    systemtrayicon pdf picture movie)
set(INPUT_opengl no CACHE STRING "")
# Debian's source lacks the Wintab headers that tablet events need on Windows.
qt_feature_off(tabletevent)
# Text: no Markdown, ODF or HTML, as the program shows plain text alone. Windows' own font
# engine draws it; FreeType would serve only a platform argument that asks for it, and Qt's
# offscreen platform, which goes with it (the tests run on the windows platform).
qt_feature_off(freetype textmarkdownreader textmarkdownwriter textodfwriter texthtmlparser
    syntaxhighlighter)
# Image formats beyond the logo's: BMP stays, the format of pictures on Windows' clipboard.
qt_feature_off(ico imageformat_ppm imageformat_xbm)
# Core and Gui classes that no window reaches.
qt_feature_off(mimetype sharedmemory systemsemaphore xmlstream filesystemwatcher translation
    commandlineparser datetimeparser timezone jalalicalendar hijricalendar islamiccivilcalendar
    gestures undocommand undostack undogroup whatsthis filesystemmodel stringlistmodel proxymodel
    sortfilterproxymodel identityproxymodel transposeproxymodel concatenatetablesproxymodel)
# Widgets, dialogs and views that no window of the program opens.
qt_feature_off(style_fusion columnview listwidget treewidget tablewidget datawidgetmapper
    completer fscompleter undoview fontcombobox datetimeedit calendarwidget
    keysequenceedit dial lcdnumber progressbar toolbox splitter splashscreen formlayout dockwidget
    mdiarea statusbar statustip sizegrip rubberband scroller textbrowser
    colordialog filedialog fontdialog progressdialog errormessage wizard)

# Compiled for size: the DLLs a third smaller, for a window that draws in no time at any level.
qt_feature_on(optimize_size)

# Every third-party library is Qt's own copy, built in: the DLLs carry what they need.
qt_feature_off(system_zlib system_png system_jpeg system_harfbuzz system_pcre2
    system_doubleconversion pkg_config)

if(NIVRA_QT_VERSION VERSION_LESS 6.8)
    # Qt 6.4 is built without Direct2D and DirectWrite 3, and so draws its text with GDI. From
    # 6.8 on, Qt's Windows font database is built around them (without Direct2D it does not
    # compile): Qt's defaults there.
    qt_feature_off(direct2d directwrite3)
    # Its native style casts no shadows, draws no command link buttons and reads no style sheet.
    qt_feature_off(graphicseffect graphicsview commandlinkbutton style_stylesheet cssparser)
else()
    # The native style of Windows 11, which Qt 6.8 chooses there, with the graphics effects that
    # cast its shadows (which need the graphics view), the command link buttons that its code
    # reaches and the style sheets it asks the application for (which need the CSS parser); and
    # no permission requests, which no window makes.
    qt_feature_on(style_windows11 graphicseffect graphicsview commandlinkbutton style_stylesheet
        cssparser)
    qt_feature_off(permissions)
    # Qt's sources compiled in batches, a compiler run each: the same code in less time.
    set(QT_UNITY_BUILD ON CACHE BOOL "")
endif()
