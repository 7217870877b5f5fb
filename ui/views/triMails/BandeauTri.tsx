// Above an open message: what the automatic sorting took from it, with a way to see or undo it.
import { useLignes } from "../../donnees/useLignes";
import { Bouton, Icone, useContexte } from "../../kit";
import { ligneBandeau } from "./affichage";
import { defaireTri } from "./defaire";
import styles from "./tri.module.css";
import type { EntreeTri } from "../../donnees/lignes";

export function BandeauTri({ boite, uid, messageId }: { boite: string; uid: number; messageId: string }) {
  const { entreprise, aller } = useContexte();
  const { lignes } = useLignes<EntreeTri>("tri_mails_journal", entreprise?.id ?? null, {
    cle: messageId ? `bandeau-${messageId}` : `bandeau-${boite}:${uid}`,
    filtre: (q) => (messageId ? q.eq("message_id", messageId) : q.eq("boite", boite).eq("uid", uid)),
    ordre: "created_at",
  });
  const montrees = lignes.filter((e) => e.statut === "fait" || e.statut === "deja" || e.statut === "annule");
  if (montrees.length === 0) return null;
  return (
    <div className={styles.bandeau} aria-label="Tri automatique de ce mail">
      {montrees.map((e) => {
        const defait = e.statut === "annule";
        const { texte, etat } = ligneBandeau(e);
        return (
          <div key={e.id} className={defait ? `tri-bandeau defait ${styles.ligne} ${styles.defait}` : `tri-bandeau ${styles.ligne}`}>
            <Icone nom={e.type === "facture" ? "compta" : "planning"} taille={15} />
            <span className={styles.ligneTexte}>
              {texte} — {etat}
            </span>
            {!defait && (
              <Bouton
                taille="petit"
                variante="discret"
                onClick={() => (e.type === "facture" ? aller("recues", "factures") : aller("planning"))}
              >
                Voir
              </Bouton>
            )}
            {e.statut === "fait" && (
              <Bouton taille="petit" variante="discret" onClick={() => void defaireTri(e)}>
                {e.type === "annulation" ? "Rétablir" : "Retirer"}
              </Bouton>
            )}
          </div>
        );
      })}
    </div>
  );
}
