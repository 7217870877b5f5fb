// The deals card of a customer's sheet: his five deals, open ones first, each opening its drawer.
import { useMemo } from "react";
import { useLignes } from "../../donnees";
import type { Contact, Affaire } from "../../donnees/lignes";
import { Bouton, Carte, dateCourte, formaterEuros, jourIso, useContexte } from "../../kit";
import { actionEnRetard, estOuverte, etapesDe, montantDe, type ReglagesAffaires } from "./affaires";
import styles from "./affaires.module.css";

const MONTREES = 5;

export function CarteAffaires({ contact }: { contact: Pick<Contact, "id"> }) {
  const { entreprise, creer, aller } = useContexte();
  const { lignes } = useLignes<Affaire>("affaires", entreprise?.id, {
    filtre: (q) => q.eq("contact_id", contact.id),
    cle: `affaires-de-${contact.id}`,
    ordre: "created_at",
    desc: true,
    limite: 500,
  });
  const { lignes: reglages } = useLignes<ReglagesAffaires>("affaires_reglages", entreprise?.id, {});
  const etapes = useMemo(() => etapesDe(reglages[0]), [reglages]);
  const montrees = [...lignes].sort((a, b) => Number(estOuverte(b)) - Number(estOuverte(a))).slice(0, MONTREES);
  const aujourdhui = jourIso();
  return (
    <Carte
      titre="Affaires"
      actions={
        <>
          <Bouton variante="discret" taille="petit" icone="plus" onClick={() => creer("affaire", { contact_id: contact.id })}>
            Nouvelle
          </Bouton>
          <Bouton variante="discret" taille="petit" onClick={() => aller("affaires", "liste")}>
            Tout voir
          </Bouton>
        </>
      }
    >
      {montrees.length === 0 ? (
        <p className="doux">Aucune affaire avec ce client.</p>
      ) : (
        <ul className={styles.carteClient}>
          {montrees.map((a) => (
            <li key={a.id}>
              <button type="button" onClick={() => creer("ouvrir-affaire", { id: a.id })}>
                <span>
                  <strong>{a.titre}</strong>
                  <span className={actionEnRetard(a, aujourdhui) ? "ton-rouge" : "doux"}>
                    {etapes.find((e) => e.id === a.etape)?.nom ?? a.etape}
                    {estOuverte(a) && a.prochaine_date && ` · ${dateCourte(a.prochaine_date)} ${a.prochaine_action}`}
                  </span>
                </span>
                <span className={a.etape === "gagne" ? styles.gagne : undefined}>{formaterEuros(montantDe(a))}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </Carte>
  );
}
