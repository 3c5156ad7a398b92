#pragma once
// The program's own pictures, drawn at run time: the splash picture and the toolbar
// button pictures.
#include <QIcon>
#include <QPixmap>
#include <QSize>

QPixmap SplashPicture(const QSize &size);

enum class ToolbarPicture { Quotation, Customers, Vendors, Staff, Vocabulary, Settings, Exit, Hide };
QIcon ToolbarIcon(ToolbarPicture picture);
