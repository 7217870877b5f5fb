// The tabs of the finance page, with what each shows in its header and action menu.
export type IdOnglet =
  "synthese" | "banque" | "recevoir" | "ventes" | "factures" | "devis" | "depenses" | "charges" | "rapports" | "brenmoorplus";

export const ONGLETS_COMPTA: Record<IdOnglet, string> = {
  synthese: "Vue d'ensemble",
  banque: "Banque",
  recevoir: "À recevoir",
  ventes: "Ventes en ligne",
  factures: "Factures",
  devis: "Devis",
  depenses: "Dépenses",
  charges: "Charges fixes",
  rapports: "Rapports & URSSAF",
  brenmoorplus: "Brenmoor+ & projections",
};

export function estOnglet(id: string): id is IdOnglet {
  return Object.hasOwn(ONGLETS_COMPTA, id);
}

export type ActionCompta =
  | "modele"
  | "recurrente"
  | "relances"
  | "nouveau-devis"
  | "nouvelle-facture"
  | "nouvelle-depense"
  | "nouvelle-charge"
  | "comptable"
  | "export-csv"
  | "fec";

/** The primary button of a tab, if any. */
export function actionPrincipale(onglet: string): { nom: string; action: ActionCompta } | null {
  if (onglet === "depenses") return { nom: "Nouvelle dépense", action: "nouvelle-depense" };
  if (onglet === "charges") return { nom: "Nouvelle charge fixe", action: "nouvelle-charge" };
  if (onglet === "devis") return { nom: "Nouveau devis", action: "nouveau-devis" };
  if (onglet === "factures" || onglet === "recevoir" || onglet === "synthese")
    return { nom: "Nouvelle facture", action: "nouvelle-facture" };
  return null;
}

export type EntreeCompta = { nom: string; action: ActionCompta } | "-";

/** The action menu of a tab, in order, with separators between its groups ("-"). */
export function entreesMenu(onglet: string, relancesActives: boolean, periode: string): EntreeCompta[] {
  const dans = (...onglets: string[]) => onglets.includes(onglet);
  const groupes: ({ nom: string; action: ActionCompta } | false)[][] = [
    [
      dans("factures", "devis") && { nom: "Depuis un modèle", action: "modele" },
      dans("factures", "synthese") && { nom: "Facture récurrente…", action: "recurrente" },
      dans("factures") && { nom: relancesActives ? "Relances auto (activées)" : "Relances automatiques…", action: "relances" },
    ],
    [
      dans("synthese", "factures") && { nom: "Nouveau devis", action: "nouveau-devis" },
      dans("synthese") && { nom: "Nouvelle dépense", action: "nouvelle-depense" },
    ],
    [
      dans("synthese", "factures", "devis", "ventes", "depenses") && { nom: "Envoyer au comptable…", action: "comptable" },
      dans("synthese", "ventes", "depenses", "rapports", "factures") && {
        nom: `Export comptable (CSV) · ${periode}`,
        action: "export-csv",
      },
      dans("synthese", "rapports") && { nom: `Fichier FEC · ${periode}`, action: "fec" },
    ],
  ];
  const entrees: EntreeCompta[] = [];
  for (const groupe of groupes) {
    const presents = groupe.filter((e): e is { nom: string; action: ActionCompta } => Boolean(e));
    if (!presents.length) continue;
    if (entrees.length) entrees.push("-");
    entrees.push(...presents);
  }
  return entrees;
}
