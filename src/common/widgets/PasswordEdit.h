#pragma once

class QLineEdit;

/// Masks edit as a password box that shows every character as "*", the way
/// the program's users know it, whatever style or style sheet the application has.
void MakePasswordEdit(QLineEdit* edit);
