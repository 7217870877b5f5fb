// A labelled group of buttons in a form (a switch, chips): a label element would lend them its text
// as their name and pass its clicks on to the first of them.
import type { ReactNode } from "react";

export function GroupeChamps({ label, aide, children }: { label: string; aide?: ReactNode; children?: ReactNode }) {
  return (
    <div className="champ large" role="group" aria-label={label}>
      <span className="champ-label">{label}</span>
      {children}
      {aide && <span className="champ-aide">{aide}</span>}
    </div>
  );
}
