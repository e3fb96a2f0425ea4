// Puts the list rows that the table fillers produce into Qt combo and list
// boxes (text shown, number kept as item data), and selects a combo item by
// its item data.
#pragma once

#include <string_view>

#include "tables/lookup_table.h"

class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace qvt {

// Appends the rows; the boxes are not cleared first.
void AddListRows(QComboBox& combo, const ListRows& rows);
void AddListRows(QListWidget& list, const ListRows& rows);

// Selects the first item whose item data equals the leading number of value
// (0 when value starts with no number); leaves the selection alone when no
// item matches or the box is empty.
void SelectComboByItemData(QComboBox& combo, std::string_view value);

// The item data of a combo or list item, as the fillers stored it.
int ItemData(const QComboBox& combo, int index);
int ItemData(const QListWidgetItem& item);

}  // namespace qvt
