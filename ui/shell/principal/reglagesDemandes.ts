// Opening the settings page on one of its tabs from another page.
export const EVENEMENT_ONGLET_REGLAGES = "vestrio-onglet-reglages";

let ongletDemande: string | null = null;

export function ouvrirReglages(aller: (page: string) => void, onglet: string): void {
  ongletDemande = onglet;
  window.dispatchEvent(new CustomEvent(EVENEMENT_ONGLET_REGLAGES, { detail: onglet }));
  aller("reglages");
}

/** The tab asked for, forgotten once read. */
export function ongletReglagesDemande(): string | null {
  const onglet = ongletDemande;
  ongletDemande = null;
  return onglet;
}
