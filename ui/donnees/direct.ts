// Live subscriptions to the change feed: one channel per table and firm, shared by every view.
import type { RealtimeChannel } from "@supabase/supabase-js";
import { base } from "./base";
import { perimerAbonnement } from "./cache";
import { ANTIREBOND_DIRECT_MS } from "./constantes";

interface Abonnement {
  abonnes: Set<(quand: number) => void>;
  canal: RealtimeChannel;
  minuteur?: ReturnType<typeof setTimeout>;
}

const abonnements = new Map<string, Abonnement>();

export function cleAbonnement(table: string, entrepriseId: string): string {
  return `${table}:${entrepriseId}`;
}

/**
 * Calls `rappel` with the time of a burst of changes, 400 ms after its last change. The last subscriber
 * leaving closes the channel and marks stale the entries it kept current.
 */
export function abonnerTable(table: string, entrepriseId: string, rappel: (quand: number) => void): () => void {
  const cle = cleAbonnement(table, entrepriseId);
  let abonnement = abonnements.get(cle);
  if (!abonnement) {
    const nouveau: Abonnement = { abonnes: new Set(), canal: base.channel(`direct-${cle}`) };
    nouveau.canal
      .on("postgres_changes", { event: "*", schema: "public", table, filter: `entreprise_id=eq.${entrepriseId}` }, () => {
        clearTimeout(nouveau.minuteur);
        nouveau.minuteur = setTimeout(() => {
          nouveau.minuteur = undefined;
          const quand = Date.now();
          perimerAbonnement(cle);
          for (const abonne of [...nouveau.abonnes]) abonne(quand);
        }, ANTIREBOND_DIRECT_MS);
      })
      .subscribe();
    abonnements.set(cle, nouveau);
    abonnement = nouveau;
  }
  const courant = abonnement;
  const abonne = (quand: number) => rappel(quand);
  courant.abonnes.add(abonne);
  return () => {
    courant.abonnes.delete(abonne);
    if (courant.abonnes.size > 0 || abonnements.get(cle) !== courant) return;
    clearTimeout(courant.minuteur);
    void base.removeChannel(courant.canal);
    abonnements.delete(cle);
    // From here on nothing hears this table's changes, nor those heard and still waiting for the timer:
    // what the cache holds of it is read again by the next view that shows it, however recent.
    perimerAbonnement(cle);
  };
}

/** The subscription keys with an open channel (for the tests and the diagnostics). */
export function canauxOuverts(): string[] {
  return [...abonnements.keys()];
}
