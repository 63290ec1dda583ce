#pragma once

#include <QByteArray>

// The fixed statements the main window opens its lists with, as catalogue text.
namespace statements {

QByteArray browseAll();         // select id,tm as 作品,zz as 作者 from sici
QByteArray firstResultList();   // select id,tm as 作品 from sici
QByteArray tangPoets();         // the poets of 唐, for the first poet list
QByteArray liBaiWorks();        // the works of 李白, for the first works list

} // namespace statements
