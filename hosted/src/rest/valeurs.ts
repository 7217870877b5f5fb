// JSON values of a request body turned into the text form the database reads for a given type.

function elementTableau(v: unknown): string {
  if (v === null || v === undefined) return "NULL";
  if (Array.isArray(v)) return litteralTableau(v);
  const texte = typeof v === "object" ? JSON.stringify(v) : String(v);
  return `"${texte.replace(/\\/g, "\\\\").replace(/"/g, '\\"')}"`;
}

/** `["a", "b,c"]` → `{"a","b,c"}`. */
export function litteralTableau(valeurs: unknown[]): string {
  return `{${valeurs.map(elementTableau).join(",")}}`;
}

/** The text of a JSON value for a parameter of SQL type `type`; null stays null. */
export function texteSql(valeur: unknown, type: string): string | null {
  if (valeur === null || valeur === undefined) return null;
  const json = type === "json" || type === "jsonb";
  if (json) return JSON.stringify(valeur);
  if (Array.isArray(valeur)) return litteralTableau(valeur);
  if (typeof valeur === "object") return JSON.stringify(valeur);
  return String(valeur);
}
