# kestrivo_precompile_headers(<target> [GTEST] [QT] [QTEST]): the outside headers that most files
# of a target include, read once instead of once per file: GoogleTest's and Qt's widgets take
# longer to read than most of the tests' and windows' own code takes to compile. Targets with the
# same compile options share one (REUSE_FROM), as one costs as much as several files. Only headers
# from outside: a change to one of our own rebuilds only its users, and rom/ and cli/ build without
# any, so that a forgotten include there still shows.
function(kestrivo_precompile_headers target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "GTEST;QT;QTEST" "" "")
    set(headers <algorithm> <array> <cstdint> <optional> <span> <string> <string_view> <vector>)
    if(arg_GTEST)
        list(APPEND headers <gtest/gtest.h>)
    endif()
    if(arg_QT OR arg_QTEST)
        list(APPEND headers <QAction> <QApplication> <QComboBox> <QIcon> <QImage> <QLabel>
                            <QLineEdit> <QPainter> <QPixmap> <QPushButton> <QString> <QWidget>)
    endif()
    if(arg_QTEST)
        list(APPEND headers <QTest>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
