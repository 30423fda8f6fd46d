#pragma once

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;

namespace kestrivo::windows {

class ListBox;
class PictureBox;

// The controls of the main window that its code works with, named as in the design.
struct Form1Ui {
    QLabel* Label2;
    QLabel* Label7;
    QLabel* imgRubyJ;
    QLabel* imgSappJ;
    QLabel* imgRubyE;
    QLabel* imgSappE;
    ListBox* List1;
    ListBox* List2;
    ListBox* List3;
    PictureBox* Image1;  // each slot's species, under its list
    PictureBox* Image2;
    PictureBox* Image3;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text5;
    QLineEdit* Text6;
    QLineEdit* Text7;
    QLineEdit* Text8;    // the starter's level, where the ROM's level byte was found
    QComboBox* Combo1;   // the first battle's species, where the ROM's first battle was found
    QLineEdit* Text9;    // and its level
    PictureBox* Image4;  // and its picture
    QComboBox* Combo2;   // the starter's held item, where the ROM's item place was found
    QAction* load_rom;
    QAction* save_rom;
    QAction* rival;            // whether a save also gives the rival's parties the new starters
    QAction* oak;              // whether Professor Oak's words at the balls name them too
    QAction* random_starters;  // draws three starters into the lists, where the ROM has starters
    QAction* close1;
    QAction* learn;
    QAction* info;
};

// Builds the window's client area of 560 x 457 pixels with its controls, and its menu bar: the
// design's 560 x 331 with room for the species' pictures and the starter's item.
Form1Ui build_form1(QMainWindow* window);

}  // namespace kestrivo::windows
