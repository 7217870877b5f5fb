// What the sorting panel and the mails page read: the firm's switches and the day's count.
import { useMemo } from "react";
import { base } from "../../donnees/base";
import { invalider } from "../../donnees/ecritures";
import { valeurDe } from "../../donnees/reponse";
import { useLignes, useNombre } from "../../donnees/useLignes";
import { useContexte } from "../../kit/contexte";
import { agirAvecToast } from "../../kit/useAction";
import type { ReglagesTri } from "./types";

const PAR_DEFAUT: ReglagesTri = { agenda: true, factures: true };

export function useReglagesTri(): { reglages: ReglagesTri; changer: (changes: Partial<ReglagesTri>) => Promise<void> } {
  const e = useContexte().entreprise?.id ?? null;
  const { lignes } = useLignes<ReglagesTri & { entreprise_id: string }>("tri_mails_reglages", e, {
    colonnes: "entreprise_id, agenda, factures",
  });
  const ligne = lignes[0];
  const reglages = useMemo(() => (ligne ? { agenda: ligne.agenda, factures: ligne.factures } : PAR_DEFAUT), [ligne]);
  const changer = async (changes: Partial<ReglagesTri>) => {
    if (!e) return;
    await agirAvecToast(async () => {
      valeurDe(
        await base.from("tri_mails_reglages").upsert({ entreprise_id: e, ...reglages, ...changes }, { onConflict: "entreprise_id" }),
      );
      invalider("tri_mails_reglages");
    });
  };
  return { reglages, changer };
}

function minuitLocal(): string {
  const d = new Date();
  d.setHours(0, 0, 0, 0);
  return d.toISOString();
}

/** Journal entries filed today (since local midnight). */
export function useTriDuJour(): number {
  const e = useContexte().entreprise?.id ?? null;
  const depuis = minuitLocal();
  const { nombre } = useNombre("tri_mails_journal", e, {
    cle: `jour-${depuis}`,
    filtre: (q) => q.eq("statut", "fait").gte("created_at", depuis),
  });
  return nombre;
}
