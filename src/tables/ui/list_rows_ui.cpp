// Filling Qt boxes from list rows.
#include "tables/ui/list_rows_ui.h"

#include <QComboBox>
#include <QListWidget>

#include "tables/text_rules.h"

namespace qvt {

// Qt stores the data under Qt::UserRole by default, the same role both ItemData overloads read
// back.
void AddListRows(QComboBox& combo, const ListRows& rows) {
  for (const ListItem& item : rows) combo.addItem(QString::fromStdString(item.text), item.data);
}

void AddListRows(QListWidget& list, const ListRows& rows) {
  for (const ListItem& item : rows) {
    // Giving the list as parent appends the item and leaves it owned by the list widget.
    auto* entry = new QListWidgetItem(QString::fromStdString(item.text), &list);
    entry->setData(Qt::UserRole, item.data);
  }
}

int ItemData(const QComboBox& combo, int index) { return combo.itemData(index).toInt(); }
int ItemData(const QListWidgetItem& item) { return item.data(Qt::UserRole).toInt(); }

void SelectComboByItemData(QComboBox& combo, std::string_view value) {
  const int wanted = LeadingNumber(value);
  // A linear scan; with duplicate item data the earliest item wins.
  for (int i = 0; i < combo.count(); ++i) {
    if (ItemData(combo, i) == wanted) {
      combo.setCurrentIndex(i);
      return;
    }
  }
}

}  // namespace qvt
