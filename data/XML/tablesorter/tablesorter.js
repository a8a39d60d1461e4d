// Arbo Utility: sorts a table of class "sortable" by the column whose
// heading is clicked; a second click reverses the order. Columns whose
// heading has the class "number" sort by number.
(function () {
  "use strict";

  function cellText(row, column) {
    var cell = row.cells[column];
    return cell ? cell.textContent.trim() : "";
  }

  function sortBy(table, heading, column) {
    var body = table.tBodies[0];
    if (!body) return;
    var ascending = !heading.classList.contains("ascending");
    var numeric = heading.classList.contains("number");
    var rows = Array.prototype.slice.call(body.rows);
    var keyed = rows.map(function (row, index) {
      var text = cellText(row, column);
      return { row: row, index: index, key: numeric ? parseFloat(text) || 0 : text.toLowerCase() };
    });
    keyed.sort(function (a, b) {
      var order = a.key < b.key ? -1 : a.key > b.key ? 1 : a.index - b.index;
      return ascending ? order : -order;
    });
    keyed.forEach(function (item) { body.appendChild(item.row); });
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (cell) {
      cell.classList.remove("ascending", "descending");
    });
    heading.classList.add(ascending ? "ascending" : "descending");
  }

  function prepare(table) {
    if (!table.tHead || !table.tHead.rows.length) return;
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (heading, column) {
      heading.addEventListener("click", function () { sortBy(table, heading, column); });
    });
  }

  document.addEventListener("DOMContentLoaded", function () {
    Array.prototype.forEach.call(document.querySelectorAll("table.sortable"), prepare);
  });
})();
