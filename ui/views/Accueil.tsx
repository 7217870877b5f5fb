// The dashboard page, first page of every firm.
import TableauDeBord from "./tableauDeBord/TableauDeBord";

export default TableauDeBord;
