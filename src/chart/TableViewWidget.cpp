#include "TableViewWidget.h"

#include <vtkQtTableView.h>
#include <vtkTable.h>

#include <QWidget>

namespace nori
{

TableViewWidget::TableViewWidget(QMainWindow* parent)
  : QMainWindow(parent, Qt::WindowFlags())
  , inputTable(nullptr)
  , tableView(vtkQtTableView::New())
{
  this->initTableView();
  this->initTableWidget();
  this->resize(600, 600);
}

TableViewWidget::~TableViewWidget()
{
  // The central widget belongs to the view. Take it back before the main window's destruction
  // would delete it, so that a view still referenced elsewhere (GetInnerTableView) keeps its
  // widget; the view deletes it when its last reference goes.
  QWidget* central = this->takeCentralWidget();
  if (central)
  {
    central->setParent(nullptr);
  }
  this->tableView->Delete();
}

void TableViewWidget::initTableView()
{
  this->tableView->SetSplitMultiComponentColumns(true);
  this->tableView->SetEnableDragDrop(false);
  // Whole rows are selected, the mode in which the view links its selection.
  this->tableView->SetSelectionBehavior(vtkQtTableView::SELECT_ROWS);
  this->tableView->GetWidget()->adjustSize();
  this->tableView->SetShowAll(true);
  this->tableView->blockSignals(true);
  this->tableView->GetWidget()->setAutoFillBackground(true);
  this->tableView->Update();
}

void TableViewWidget::initTableWidget()
{
  this->setCentralWidget(this->tableView->GetWidget());
  this->setVisible(false);
  this->update();
}

void TableViewWidget::SetInputTable(vtkTable* table)
{
  if (!table)
  {
    return;
  }
  this->inputTable = table;
  this->tableView->AddRepresentationFromInput(table);
  this->tableView->Update();
}

void TableViewWidget::RefreshTableData(vtkTable* table)
{
  if (!table)
  {
    return;
  }
  this->inputTable = table;
  this->tableView->RemoveAllRepresentations();
  this->tableView->AddRepresentationFromInput(table);
  this->tableView->Update();
}

void TableViewWidget::UpdataTable()
{
  this->tableView->Update();
}

void TableViewWidget::SetVisible(bool visible)
{
  this->setVisible(visible);
  this->update();
}

void TableViewWidget::SetWidgetParent(QMainWindow* parent)
{
  this->setParent(parent);
}

vtkSmartPointer<vtkQtTableView> TableViewWidget::GetInnerTableView()
{
  return vtkSmartPointer<vtkQtTableView>(this->tableView);
}

QPointer<QMainWindow> TableViewWidget::GetInnerWidget()
{
  return QPointer<QMainWindow>(this);
}

vtkSmartPointer<vtkTable> TableViewWidget::GetInputTable()
{
  return vtkSmartPointer<vtkTable>(this->inputTable);
}

} // namespace nori
