// The "Bloquée par" field of a task's drawer. A firm may have thousands of open tasks: the field
// holds only the chosen blocker until it is focused or pressed, then every candidate, so opening
// and closing the drawer never build thousands of options nobody looks at.
import { useMemo, useState } from "react";
import type { Tache } from "../../donnees/lignes";

/** The blockers a task may take: every other undone task not blocked by it, and its own blocker even once done. */
export function candidatsBloquants(taches: Tache[], t: Pick<Tache, "id" | "bloquee_par">): Tache[] {
  return taches.filter((x) => x.id !== t.id && (x.statut !== "fait" || x.id === t.bloquee_par) && x.bloquee_par !== t.id);
}

export function ChoixBloquant({ taches, tache, onChoisir }: { taches: Tache[]; tache: Tache; onChoisir: (id: string | null) => void }) {
  const [deplie, setDeplie] = useState(false);
  const deplier = () => setDeplie(true);
  const { id, bloquee_par } = tache;
  const options = useMemo(() => {
    const offerts = deplie ? candidatsBloquants(taches, { id, bloquee_par }) : taches.filter((x) => x.id === bloquee_par);
    return offerts.map((x) => (
      <option key={x.id} value={x.id}>
        {x.titre}
        {x.statut === "fait" ? " (faite)" : ""}
      </option>
    ));
  }, [deplie, taches, id, bloquee_par]);
  return (
    <select
      aria-label="Bloquée par"
      value={tache.bloquee_par ?? ""}
      onFocus={deplier}
      onMouseDown={deplier}
      onChange={(e) => onChoisir(e.target.value || null)}
    >
      <option value="">Rien, elle peut commencer</option>
      {options}
    </select>
  );
}
