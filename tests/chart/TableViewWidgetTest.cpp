// The table view window, shown on the offscreen Qt platform, and the model behind its view.
#include "TableViewWidget.h"

#include <vtkDoubleArray.h>
#include <vtkIntArray.h>
#include <vtkNew.h>
#include <vtkQtTableView.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>
#include <vtkTable.h>

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Column "index" holds the integers 0 to rows - 1 and "value" holds offset plus the row number, so
// makeTable(4, 0.5) ends with the row 3, 3.5. AddColumn takes its own reference to each array, so
// the columns outlive the local vtkNew handles.
vtkSmartPointer<vtkTable> makeTable(int rows, double offset)
{
  auto table = vtkSmartPointer<vtkTable>::New();
  vtkNew<vtkIntArray> index;
  index->SetName("index");
  vtkNew<vtkDoubleArray> value;
  value->SetName("value");
  for (int r = 0; r < rows; ++r)
  {
    index->InsertNextValue(r);
    value->InsertNextValue(offset + r);
  }
  table->AddColumn(index);
  table->AddColumn(value);
  return table;
}

// The model behind the view's sorting proxy, in the table's own row order (the view itself may
// show the rows sorted).
QAbstractItemModel* modelOf(nori::TableViewWidget& window)
{
  QTableView* view = qobject_cast<QTableView*>(window.GetInnerTableView()->GetWidget());
  if (!view)
  {
    return nullptr;
  }
  auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model());
  // With a proxy in place, row numbers of the view's own model follow the sort order, so fixed row
  // checks need the source model.
  return proxy ? proxy->sourceModel() : view->model();
}

QString header(QAbstractItemModel* model, int column)
{
  return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

double cell(QAbstractItemModel* model, int row, int column)
{
  // A cell that is missing or not numeric converts to 0, so the checks in these tests expect
  // non-zero values.
  return model->data(model->index(row, column), Qt::DisplayRole).toDouble();
}

TEST(TableViewWidgetTest, NewWindowIsHiddenAndEmpty)
{
  nori::TableViewWidget window;
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.size(), QSize(600, 600));
  EXPECT_EQ(window.centralWidget(), window.GetInnerTableView()->GetWidget());
  EXPECT_EQ(window.GetInputTable(), nullptr);
  EXPECT_EQ(window.GetInnerWidget().data(), &window);

  vtkQtTableView* view = window.GetInnerTableView();
  EXPECT_EQ(view->GetSelectionBehavior(), vtkQtTableView::SELECT_ROWS);
  // Blocking applies to the vtkQtTableView object alone; the Qt table widget it holds still emits
  // its own signals.
  EXPECT_TRUE(view->signalsBlocked());
  EXPECT_TRUE(view->GetWidget()->autoFillBackground());
  QTableView* table = qobject_cast<QTableView*>(view->GetWidget());
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->dragEnabled());
  EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);

  window.SetVisible(true);
  QApplication::processEvents();
  EXPECT_TRUE(window.isVisible());
  // The view has a model even before a table is set. The assertion stops the test before the next
  // line would dereference a null pointer.
  ASSERT_NE(modelOf(window), nullptr);
  EXPECT_EQ(modelOf(window)->rowCount(), 0);
  window.SetVisible(false);
  EXPECT_FALSE(window.isVisible());
}

TEST(TableViewWidgetTest, ShowsTheRowsAndColumnsOfTheTable)
{
  nori::TableViewWidget window;
  auto table = makeTable(4, 0.5);
  window.SetInputTable(table);
  window.SetVisible(true);
  QApplication::processEvents();
  QAbstractItemModel* model = modelOf(window);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->rowCount(), 4);
  ASSERT_EQ(model->columnCount(), 2);
  EXPECT_EQ(header(model, 0), "index");
  EXPECT_EQ(header(model, 1), "value");
  EXPECT_DOUBLE_EQ(cell(model, 3, 0), 3);
  EXPECT_DOUBLE_EQ(cell(model, 3, 1), 3.5);
  EXPECT_EQ(window.GetInputTable(), table);

  // Content changed in place: UpdataTable makes the view read it again.
  table->SetValue(2, 1, vtkVariant(42.25));
  // Modified raises the table's modification time, which a VTK pipeline compares to decide whether
  // to run again; without it the edit could be passed over.
  table->Modified();
  window.UpdataTable();
  // The model is fetched again, so the check holds even if the update put another one behind the
  // view.
  EXPECT_DOUBLE_EQ(cell(modelOf(window), 2, 1), 42.25);
}

TEST(TableViewWidgetTest, RefreshReplacesTheTableWhileSetAddsOne)
{
  nori::TableViewWidget window;
  auto first = makeTable(3, 0);
  auto second = makeTable(5, 100);
  window.SetInputTable(first);
  // Each call adds a representation, even for a table that is already shown, so the same table set
  // twice counts as 2. Replacing the content takes RefreshTableData.
  window.SetInputTable(first);
  EXPECT_EQ(window.GetInnerTableView()->GetNumberOfRepresentations(), 2);

  // Both earlier representations go and one remains. The last of the five new rows has the value
  // 100 + 4 = 104.
  window.RefreshTableData(second);
  EXPECT_EQ(window.GetInnerTableView()->GetNumberOfRepresentations(), 1);
  EXPECT_EQ(window.GetInputTable(), second);
  QAbstractItemModel* model = modelOf(window);
  EXPECT_EQ(model->rowCount(), 5);
  EXPECT_DOUBLE_EQ(cell(model, 4, 1), 104);

  // A null table changes nothing.
  window.RefreshTableData(nullptr);
  window.SetInputTable(nullptr);
  EXPECT_EQ(window.GetInputTable(), second);
  EXPECT_EQ(window.GetInnerTableView()->GetNumberOfRepresentations(), 1);
  EXPECT_EQ(modelOf(window)->rowCount(), 5);
}

TEST(TableViewWidgetTest, MultiComponentColumnsAreSplit)
{
  auto table = vtkSmartPointer<vtkTable>::New();
  vtkNew<vtkStringArray> name;
  name->SetName("name");
  vtkNew<vtkDoubleArray> field;
  field->SetName("E");
  // The component count must be set before the tuples go in, because it fixes how the flat list of
  // values is grouped.
  field->SetNumberOfComponents(3);
  name->InsertNextValue("a");
  name->InsertNextValue("b");
  const double e0[] = { 1, 2, 3 };
  const double e1[] = { 4, 5, 6 };
  field->InsertNextTuple(e0);
  field->InsertNextTuple(e1);
  table->AddColumn(name);
  table->AddColumn(field);

  nori::TableViewWidget window;
  window.SetInputTable(table);
  window.SetVisible(true);
  QAbstractItemModel* model = modelOf(window);
  ASSERT_NE(model, nullptr);
  QStringList headers;
  for (int c = 0; c < model->columnCount(); ++c)
  {
    headers << header(model, c);
  }
  // One column per component, and the view's own magnitude column after them.
  EXPECT_EQ(headers, (QStringList{ "name", "E (0)", "E (1)", "E (2)", "E (Magnitude)" }));
  EXPECT_EQ(model->rowCount(), 2);
  for (int component = 0; component < 3; ++component)
  {
    SCOPED_TRACE(component);
    // Column 0 is "name", so component c is in column 1 + c: component 2 of the second tuple is
    // row 1, column 3, value 6.
    EXPECT_DOUBLE_EQ(cell(model, 0, 1 + component), e0[component]);
    EXPECT_DOUBLE_EQ(cell(model, 1, 1 + component), e1[component]);
  }
}

TEST(TableViewWidgetTest, GuardedPointerAndViewReferenceOutliveTheWindow)
{
  QPointer<QMainWindow> guarded;
  vtkSmartPointer<vtkQtTableView> view;
  {
    nori::TableViewWidget window;
    guarded = window.GetInnerWidget();
    view = window.GetInnerTableView();
    // One reference is the window's and one is the smart pointer above, which alone keeps the view
    // alive after the block.
    EXPECT_EQ(view->GetReferenceCount(), 2);
    window.SetInputTable(makeTable(2, 0));
  }
  // A QMainWindow deletes its central widget with itself, so the window has to give up the view's
  // widget before it dies; otherwise the view would be left without one.
  EXPECT_TRUE(guarded.isNull());
  // The view held by the caller is still usable.
  ASSERT_NE(view->GetWidget(), nullptr);
  EXPECT_EQ(view->GetNumberOfRepresentations(), 1);
  view->Update();
}

TEST(TableViewWidgetTest, ParentWindowOwnsTheWindow)
{
  auto parent = std::make_unique<QMainWindow>();
  // Created with new and not deleted here, because the parent takes ownership in the next line.
  auto* window = new nori::TableViewWidget();
  window->SetWidgetParent(parent.get());
  EXPECT_EQ(window->parent(), parent.get());
  QPointer<QMainWindow> guarded = window->GetInnerWidget();
  parent.reset();
  EXPECT_TRUE(guarded.isNull());

  nori::TableViewWidget child(nullptr);
  // The host is declared before the window it owns, so the window is destroyed first and leaves
  // the host's child list. In the other order the host would delete an object on the stack.
  QMainWindow host;
  nori::TableViewWidget owned(&host);
  EXPECT_EQ(owned.parent(), &host);
  EXPECT_EQ(child.parent(), nullptr);
}

} // namespace
