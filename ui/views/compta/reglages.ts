// The finance settings of the open firm: one row per firm, with defaults for what is not stored.
import { base } from "../../donnees/base";
import { invalider } from "../../donnees/ecritures";
import { valeurDe } from "../../donnees/reponse";
import { useLignes } from "../../donnees/useLignes";
import { useContexte } from "../../kit/contexte";
import { RELANCES_DEFAUT, type EtapeRelance } from "../../ventes/relancesDefaut";

export interface ReglagesFinances {
  relances_actif: boolean;
  relances_etapes: EtapeRelance[];
  comptable_email: string;
  periodicite_urssaf: "mensuelle" | "trimestrielle";
  prefixe_avoir: string;
  maj_le?: string;
}

export function reglagesAvecDefauts(ligne: Partial<Record<keyof ReglagesFinances, unknown>> | undefined): ReglagesFinances {
  const etapes = ligne?.relances_etapes;
  return {
    relances_actif: ligne?.relances_actif === true,
    relances_etapes: Array.isArray(etapes) && etapes.length ? (etapes as EtapeRelance[]) : RELANCES_DEFAUT.map((e) => ({ ...e })),
    comptable_email: typeof ligne?.comptable_email === "string" ? ligne.comptable_email : "",
    periodicite_urssaf: ligne?.periodicite_urssaf === "trimestrielle" ? "trimestrielle" : "mensuelle",
    prefixe_avoir: typeof ligne?.prefixe_avoir === "string" && ligne.prefixe_avoir ? ligne.prefixe_avoir : "AV-{AAAA}-",
    ...(typeof ligne?.maj_le === "string" ? { maj_le: ligne.maj_le } : {}),
  };
}

/** The settings, read only while `lire` holds (a view that shows none of them passes false). */
export function useReglages(lire = true) {
  const { entreprise } = useContexte();
  const { lignes, charge } = useLignes<Record<string, unknown>>("finances_reglages", lire ? entreprise?.id : null);
  const ligne = lignes[0];
  const reglages = reglagesAvecDefauts(ligne);
  const enregistrer = async (patch: Partial<ReglagesFinances>) => {
    if (!entreprise) throw new Error("Aucune entreprise ouverte.");
    const courants: Partial<ReglagesFinances> = { ...reglages };
    delete courants.maj_le;
    valeurDe(
      await base
        .from("finances_reglages")
        .upsert({ ...courants, ...patch, entreprise_id: entreprise.id, maj_le: new Date().toISOString() }, { onConflict: "entreprise_id" }),
    );
    invalider("finances_reglages");
  };
  return { reglages, charge, enregistrer, existe: Boolean(ligne) };
}
