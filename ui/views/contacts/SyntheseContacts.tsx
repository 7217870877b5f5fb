// Above the list: the key figures on the customers, the new customers per month and three cards
// (best customers, customers to win back, this month's new ones).
import type { ReactNode } from "react";
import { Badge, Bouton, Carte, formaterEuros, jourIso, pluriel, texteCompte } from "../../kit";
import { Chiffre, Chiffres, classeChiffre, classeVariation } from "../graphique/Chiffre";
import { GraphiqueDiffere } from "../graphique/GraphiqueDiffere";
import { ecrireA } from "./liens";
import { clientDepuis, dateContact, debutMois, instant, JOUR_MS, JOURS_RELANCE, nomAffiche } from "./modele";
import { deLaBoutique } from "../partages/contacts";
import { NOM_MOIS, VUE_CLIENTS, VUE_NOUVEAUX, VUE_RELANCER, type ContactCalcule, type Figures } from "./synthese";
import styles from "./contacts.module.css";

/** The first rows of a card's list, and how many the list holds. */
export interface Extrait {
  lignes: ContactCalcule[];
  total: number;
}

export interface ProprietesSynthese {
  figures: Figures;
  /** The five buyers with the highest totals. */
  meilleurs: ContactCalcule[];
  /** The customers to win back, highest total first, and this month's new ones, most recent first. */
  relancer: Extrait;
  nouveaux: Extrait;
  maintenant: number;
  montrerVue: (id: string) => void;
  ouvrirFiche: (id: string) => void;
}

/** A figure whose detail is a signed change coloured by its sign. */
function ChiffreEcart({ label, valeur, ecart, mois, aide }: { label: string; valeur: number; ecart: number; mois: string; aide: string }) {
  const classe = ecart > 0 ? "bon" : ecart < 0 ? "mauvais" : "neutre";
  const texte = ecart === 0 ? `autant qu'en ${mois}` : `${ecart > 0 ? "+" : "−"}${Math.abs(ecart)} vs ${mois}`;
  return (
    <div className={classeChiffre} title={aide}>
      <span className="stat-label">{label}</span>
      <strong className="stat-valeur">{valeur}</strong>
      <span className={classeVariation(classe)}>{texte}</span>
    </div>
  );
}

function FiguresContacts({ figures, maintenant }: Pick<ProprietesSynthese, "figures" | "maintenant">) {
  const f = {
    ...figures,
    totalAcheteurs: Number(figures.total_acheteurs),
    achatsAcheteurs: Number(figures.achats_acheteurs),
  };
  const moisPrecedent = NOM_MOIS.format(new Date(debutMois(maintenant, -1)));
  const panier = f.achatsAcheteurs > 0 ? f.totalAcheteurs / f.achatsAcheteurs : 0;
  return (
    <Chiffres>
      <Chiffre label="Clients" valeur={f.clients} precedent={f.clients_il_y_a_un_mois} detail="vs il y a un mois" />
      <ChiffreEcart
        label="Nouveaux ce mois"
        valeur={f.nouveaux}
        ecart={f.nouveaux - f.precedents}
        mois={moisPrecedent}
        aide="Comparé au mois dernier, à la même date"
      />
      {f.acheteurs >= 1 && (
        <Chiffre label="Ont déjà acheté" valeur={f.acheteurs} detail={`${Math.round((f.acheteurs / f.clients) * 100)} % des clients`} />
      )}
      {f.acheteurs >= 5 && (
        <Chiffre
          label="Reviennent acheter"
          valeur={f.fideles / f.acheteurs}
          format="pourcent"
          detail={`${f.fideles} ${pluriel(f.fideles, "client")} ${pluriel(f.fideles, "fidèle")}`}
        />
      )}
      {f.achatsAcheteurs > 0 && (
        <Chiffre
          label="Panier moyen"
          valeur={panier}
          format="euros"
          detail={
            f.achatsAcheteurs > f.acheteurs
              ? `${formaterEuros(f.totalAcheteurs / f.acheteurs)} par client`
              : texteCompte(f.achatsAcheteurs, "achat")
          }
        />
      )}
    </Chiffres>
  );
}

function LigneCarte({ onClick, children, fin }: { onClick: () => void; children: ReactNode; fin?: ReactNode }) {
  return (
    <li className={styles.ligneCarte}>
      <button type="button" className={styles.ligneCarteCorps} onClick={onClick}>
        {children}
      </button>
      {fin}
    </li>
  );
}

function ToutVoir({ onClick }: { onClick: () => void }) {
  return (
    <Bouton variante="discret" taille="petit" onClick={onClick}>
      Tout voir
    </Bouton>
  );
}

/** The twelve months up to the current one (YYYY-MM), each with its count of new customers. */
function points(figures: Figures, maintenant: number): { x: string; y: number }[] {
  return Array.from({ length: 12 }, (_, i) => ({
    x: jourIso(new Date(debutMois(maintenant, i - 11))).slice(0, 7),
    y: Number(figures.par_mois[i] ?? 0),
  }));
}

export function SyntheseContacts({ figures, meilleurs, relancer, nouveaux, maintenant, montrerVue, ouvrirFiche }: ProprietesSynthese) {
  const mois = points(figures, maintenant);
  const periode = { id: "12m" as const, debut: `${mois[0].x}-01`, fin: jourIso(new Date(maintenant)) };
  return (
    <div className={styles.syntheseContacts}>
      <FiguresContacts figures={figures} maintenant={maintenant} />
      <Carte titre="Nouveaux clients par mois" actions={<span className="doux">12 derniers mois</span>}>
        {mois.some((p) => p.y > 0) ? (
          <GraphiqueDiffere
            type="barres"
            series={[{ id: "nouveaux", nom: "Nouveaux clients", points: mois }]}
            regrouper="mois"
            hauteur={262}
            periode={periode}
            onPoint={() => montrerVue(VUE_NOUVEAUX)}
          />
        ) : (
          <p className="doux">Les nouveaux clients de chaque mois s'afficheront ici.</p>
        )}
      </Carte>
      <div className={styles.cartesContacts}>
        <Carte titre="Meilleurs clients" actions={<ToutVoir onClick={() => montrerVue(VUE_CLIENTS)} />}>
          {meilleurs.length === 0 ? (
            <p className="doux">Les clients qui achètent le plus apparaîtront ici.</p>
          ) : (
            <ol className={styles.listeCarte}>
              {meilleurs.map(({ contact, achats }, i) => (
                <LigneCarte key={contact.id} onClick={() => ouvrirFiche(contact.id)}>
                  <span className={styles.rang}>{i + 1}</span>
                  <span className={styles.ligneCarteTextes}>
                    <strong>{nomAffiche(contact)}</strong>
                    <span className="doux">
                      {`${texteCompte(achats.n, "achat")} · ` + `dernier le ${dateContact(achats.dernier, maintenant)}`}
                    </span>
                  </span>
                  <span className={styles.montant}>{formaterEuros(achats.total)}</span>
                </LigneCarte>
              ))}
            </ol>
          )}
        </Carte>
        <Carte
          titre={<>À relancer {relancer.total > 0 && <Badge ton="orange">{relancer.total}</Badge>}</>}
          actions={<ToutVoir onClick={() => montrerVue(VUE_RELANCER)} />}
        >
          {relancer.total === 0 ? (
            <p className="doux">{`Personne à relancer : tous tes acheteurs sont revenus dans les ${JOURS_RELANCE} derniers jours.`}</p>
          ) : (
            <ul className={styles.listeCarte}>
              {relancer.lignes.slice(0, 4).map(({ contact, achats }) => (
                <LigneCarte
                  key={contact.id}
                  onClick={() => ouvrirFiche(contact.id)}
                  fin={
                    contact.email && (
                      <Bouton variante="discret" taille="petit" icone="mail" onClick={() => ecrireA(contact.email as string)}>
                        Écrire
                      </Bouton>
                    )
                  }
                >
                  <span className={styles.ligneCarteTextes}>
                    <strong>{nomAffiche(contact)}</strong>
                    <span className="doux">
                      {`Dernier achat il y a ${Math.floor((maintenant - instant(achats.dernier as string)) / JOUR_MS)} jours · ` +
                        `${formaterEuros(achats.total)} en tout`}
                    </span>
                  </span>
                </LigneCarte>
              ))}
            </ul>
          )}
        </Carte>
        <Carte
          titre={
            <>
              Nouveaux ce mois <Badge>{nouveaux.total}</Badge>
            </>
          }
          actions={<ToutVoir onClick={() => montrerVue(VUE_NOUVEAUX)} />}
        >
          {nouveaux.total === 0 ? (
            <p className="doux">Pas encore de nouveau client ce mois-ci.</p>
          ) : (
            <ul className={styles.listeCarte}>
              {nouveaux.lignes.slice(0, 4).map(({ contact, achats }) => (
                <LigneCarte key={contact.id} onClick={() => ouvrirFiche(contact.id)}>
                  <span className={styles.ligneCarteTextes}>
                    <strong>{nomAffiche(contact)}</strong>
                    <span className="doux">
                      {`depuis le ${dateContact(clientDepuis(contact), maintenant)}${deLaBoutique(contact) ? " · boutique en ligne" : ""}`}
                    </span>
                  </span>
                  <span className={styles.montant}>
                    {achats.n > 0 ? formaterEuros(achats.total) : <span className="doux">pas encore d'achat</span>}
                  </span>
                </LigneCarte>
              ))}
            </ul>
          )}
        </Carte>
      </div>
    </div>
  );
}
