// The block of invoices to chase: late invoices, then quotes sent more than a week ago without answer.
import { Badge, Vide, formaterEuros, lireNombre, texteCompte, useContexte } from "../../kit";
import { CarteBloc, MAX, Rang, Rangs, ToutVoir, type ProprietesBloc } from "./communs";
import { aRelancer } from "./donnees";
import { useDevisSansReponse, useFacturesEnRetard } from "./lecturesExtraits";
import styles from "./tableauDeBord.module.css";

export function Relancer({ bloc }: ProprietesBloc) {
  const { creer } = useContexte();
  const retard = useFacturesEnRetard(MAX).valeur;
  const devis = useDevisSansReponse(MAX).valeur;
  const liste = aRelancer([...retard.lignes, ...devis.lignes]);
  const total = retard.total + devis.total;
  return (
    <CarteBloc bloc={bloc} compte={total > 0 && <Badge ton="rouge">{total}</Badge>} actions={<ToutVoir page="compta" param="recevoir" />}>
      {liste.length === 0 ? (
        <Vide icone="compta" titre="Personne à relancer" texte="Aucune facture en retard, aucun devis oublié." />
      ) : (
        <Rangs>
          {liste.slice(0, MAX).map(({ facture: f, jours, devis }) => {
            const intention = devis ? "ouvrir-devis" : "ouvrir-facture";
            return (
              <Rang
                key={f.id}
                onClick={() => creer(intention, { id: f.id })}
                titre={`${devis ? "Devis" : "Facture"} ${f.numero} · ${f.client_nom || "client"}`}
                sous={devis ? `Envoyé il y a ${jours} jours, sans réponse` : `En retard de ${texteCompte(jours, "jour")}`}
                droite={<strong>{formaterEuros(lireNombre(f.total_ttc))}</strong>}
                apres={
                  <button type="button" className={styles.lienRang} onClick={() => creer(intention, { id: f.id, relancer: true })}>
                    Relancer
                  </button>
                }
              />
            );
          })}
        </Rangs>
      )}
    </CarteBloc>
  );
}
