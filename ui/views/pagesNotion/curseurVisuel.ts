// Whether a text area's cursor stands on its first or last line as shown, wrapped lines counted: the
// text up to the cursor is laid out in a hidden copy of the area and the heights compared.
const RECOPIES = [
  "box-sizing",
  "width",
  "padding-top",
  "padding-right",
  "padding-bottom",
  "padding-left",
  "border-top-width",
  "border-right-width",
  "border-bottom-width",
  "border-left-width",
  "border-style",
  "font-family",
  "font-size",
  "font-weight",
  "font-style",
  "letter-spacing",
  "line-height",
  "text-transform",
  "word-spacing",
  "tab-size",
];

function hautDuCurseur(zone: HTMLTextAreaElement, position: number): number {
  const style = getComputedStyle(zone);
  const copie = document.createElement("div");
  for (const p of RECOPIES) copie.style.setProperty(p, style.getPropertyValue(p));
  Object.assign(copie.style, {
    position: "absolute",
    visibility: "hidden",
    top: "0",
    left: "-10000px",
    whiteSpace: "pre-wrap",
    overflowWrap: "break-word",
  });
  copie.textContent = zone.value.slice(0, position);
  const marque = document.createElement("span");
  marque.textContent = "\u200b";
  copie.appendChild(marque);
  document.body.appendChild(copie);
  const haut = marque.offsetTop;
  copie.remove();
  return haut;
}

/** The cursor on the first (`sens` -1) or the last (`sens` 1) line the area shows. */
export const surLigneAffichee = (zone: HTMLTextAreaElement, sens: 1 | -1): boolean =>
  hautDuCurseur(zone, zone.selectionStart) === hautDuCurseur(zone, sens < 0 ? 0 : zone.value.length);
