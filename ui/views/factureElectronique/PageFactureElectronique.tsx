// The e-invoicing page: the deadlines, what the firm still has to do, its two settings for the
// electronic invoices, and what Vestrio already does.
import { useEffect, useState } from "react";
import { commandesNatives } from "../../donnees/commandesNatives";
import { useLignes } from "../../donnees/useLignes";
import { Bouton } from "../../kit/Bouton";
import { Badge, Carte, LigneStats, Page } from "../../kit/cadres";
import { Champ } from "../../kit/Champ";
import { useContexte } from "../../kit/contexte";
import { jourIso } from "../../kit/format";
import { Icone } from "../../kit/Icone";
import { toast } from "../../kit/toast";
import { LIEN_FACTURATION_ELECTRONIQUE, LIEN_PLATEFORMES_AGREEES, LIEN_TEST_FACTURATION } from "../../parametres";
import { noterPlateforme, noterTvaDebits } from "./ecritures";
import {
  etapesPreparation,
  facturesRecentes,
  joursAvant,
  LIMITE_PLATEFORME,
  plateformeNettoyee,
  type ContactPreparation,
  type FacturePreparation,
  type FirmePreparation,
} from "./preparation";
import styles from "./factureElectronique.module.css";

const ouvrirLien = (url: string) => void commandesNatives.systeme.ouvrirUrl(url).catch(() => null);
const message = (e: unknown) => (e instanceof Error ? e.message : String(e));

const DEJA = [
  "Chaque facture se télécharge en Factur-X : le PDF habituel avec les données structurées (norme EN 16931) dedans.",
  "Les nouvelles mentions : SIREN du client, catégorie de l'opération, adresse de livraison, option TVA sur les débits.",
  "Un contrôle avant export : ce qui manque est listé.",
];
const SAVOIR = [
  "Un PDF envoyé par mail n'est pas une facture électronique.",
  "Formats acceptés : UBL, CII, ou un format mixte comme Factur-X (PDF + données).",
  "Entre entreprises, la facture passe par une plateforme agréée par l'État. Les ventes aux particuliers passent par le e-reporting.",
];

function Points({ points }: { points: string[] }) {
  return (
    <ul className={styles.points}>
      {points.map((p) => (
        <li key={p}>{p}</li>
      ))}
    </ul>
  );
}

export function PageFactureElectronique() {
  const { entreprise, admin, rechargerEntreprises } = useContexte();
  const id = entreprise?.id ?? null;
  const { lignes: contacts, charge: contactsCharges } = useLignes<ContactPreparation>("contacts", id, {
    colonnes: "id, type, nom, societe, siren",
  });
  const { lignes: factures } = useLignes<FacturePreparation>("factures", id, {
    colonnes: "id, type, statut, date_emission, client_siren, categorie_operation",
    ordre: "date_emission",
    desc: true,
    limite: 300,
  });

  const [plateforme, setPlateforme] = useState(String(entreprise?.plateforme_agreee ?? ""));
  const [enregistree, setEnregistree] = useState(String(entreprise?.plateforme_agreee ?? ""));
  const [debits, setDebits] = useState(Boolean(entreprise?.tva_debits));
  useEffect(() => {
    setPlateforme(String(entreprise?.plateforme_agreee ?? ""));
    setEnregistree(String(entreprise?.plateforme_agreee ?? ""));
    setDebits(Boolean(entreprise?.tva_debits));
  }, [entreprise?.id, entreprise?.plateforme_agreee, entreprise?.tva_debits]);

  const franchise = !entreprise?.tva_applicable;
  const etapes = etapesPreparation((entreprise ?? {}) as FirmePreparation, contacts, enregistree);
  const faites = etapes.filter((e) => e.fait).length;
  const { recentes, completes } = facturesRecentes(factures);
  const jours = joursAvant(jourIso());

  const noterNom = async () => {
    const nom = plateformeNettoyee(plateforme);
    if (!id || nom === enregistree) return;
    try {
      await noterPlateforme(id, nom);
      setEnregistree(nom);
      setPlateforme(nom);
      toast(nom ? "Plateforme notée" : "Plateforme retirée");
      void rechargerEntreprises();
    } catch (e) {
      toast(message(e));
    }
  };

  const changerDebits = async (valeur: boolean) => {
    if (!id) return;
    setDebits(valeur);
    try {
      await noterTvaDebits(id, valeur);
      toast(valeur ? "Option TVA sur les débits notée : elle figurera sur tes factures" : "Option TVA sur les débits retirée");
      void rechargerEntreprises();
    } catch (e) {
      setDebits(!valeur);
      toast(message(e));
    }
  };

  return (
    <Page
      titre="Facture électronique"
      classe={styles.page}
      actions={
        <Bouton variante="principal" icone="lien" onClick={() => ouvrirLien(LIEN_PLATEFORMES_AGREEES)}>
          Liste des plateformes agréées
        </Bouton>
      }
    >
      <LigneStats
        items={[
          { label: "Recevoir des factures électroniques", valeur: "Obligatoire", detail: "depuis le 1er septembre 2026", ton: "rouge" },
          { label: "Émettre (PME, TPE, micro)", valeur: "1er sept. 2027", detail: jours === null ? "obligatoire" : `dans ${jours} jours` },
          { label: "Ta préparation", valeur: `${faites} / 5`, detail: faites === 5 ? "prêt" : "étapes faites" },
          contactsCharges &&
            recentes > 0 && {
              label: "Factures récentes complètes",
              valeur: `${completes} / ${recentes}`,
              detail: "SIREN client + catégorie",
            },
        ]}
      />

      <Carte titre="Ce qu'il te reste à faire">
        <ol className={styles.etapes}>
          {etapes.map((e) => {
            const contenu = (
              <>
                <span className={e.fait ? `${styles.coche} ${styles.faite}` : styles.coche} aria-hidden>
                  {e.fait && <Icone nom="check" taille={14} />}
                </span>
                <span className={styles.texteEtape}>
                  <strong>{e.titre}</strong>
                  <span className="doux">{e.detail}</span>
                </span>
                {e.fait ? <Badge ton="vert">Fait</Badge> : e.lien ? <Icone nom="lien" taille={16} /> : <Badge ton="orange">À faire</Badge>}
              </>
            );
            return (
              <li key={e.titre} data-fait={e.fait}>
                {e.lien ? (
                  <button type="button" className={styles.etape} onClick={() => ouvrirLien(e.lien!)}>
                    {contenu}
                  </button>
                ) : (
                  <div className={styles.etape}>{contenu}</div>
                )}
              </li>
            );
          })}
        </ol>
      </Carte>

      <div className={styles.deuxColonnes}>
        <Carte titre="Le calendrier">
          <ol className={styles.calendrier}>
            <li className={styles.passee}>
              <strong>1er septembre 2026</strong>
              <span>
                Toutes les entreprises doivent pouvoir recevoir des factures électroniques. Les grandes entreprises et les ETI émettent les
                leurs.
              </span>
            </li>
            <li>
              <strong>1er septembre 2027 au plus tard</strong>
              <span>
                Les PME, TPE et micro-entreprises émettent leurs factures électroniques et transmettent leurs données (e-reporting).
              </span>
            </li>
          </ol>
          <button type="button" className={styles.source} onClick={() => ouvrirLien(LIEN_FACTURATION_ELECTRONIQUE)}>
            Source : impots.gouv.fr, le site de l'administration fiscale
          </button>
        </Carte>

        <Carte titre="Tes réglages">
          <div className={styles.reglages}>
            {franchise ? (
              <div className={styles.ligneReglage}>
                <strong>Option TVA sur les débits</strong>
                <span className="doux">Pas concerné (TVA non applicable)</span>
              </div>
            ) : (
              <label className={styles.caseReglage}>
                <input type="checkbox" checked={debits} disabled={!admin} onChange={(ev) => void changerDebits(ev.target.checked)} />
                <span>
                  <strong>Option pour la TVA sur les débits</strong>
                  <span className="doux">
                    À cocher seulement si tu as opté pour payer la TVA de tes prestations à la facturation (et non à l'encaissement). C'est
                    une nouvelle mention obligatoire.
                  </span>
                </span>
              </label>
            )}
            <Champ label="Ta plateforme agréée" aide="Le nom de celle que tu as choisie, pour t'en souvenir et le dire à ton équipe.">
              <input
                value={plateforme}
                maxLength={LIMITE_PLATEFORME}
                placeholder="Pas encore choisie"
                disabled={!admin}
                onChange={(ev) => setPlateforme(ev.target.value)}
                onBlur={() => void noterNom()}
                onKeyDown={(ev) => {
                  if (ev.key === "Enter") void noterNom();
                }}
              />
            </Champ>
          </div>
        </Carte>
      </div>

      <div className={styles.troisColonnes}>
        <Carte titre="Ce que Vestrio fait déjà">
          <Points points={DEJA} />
        </Carte>
        <Carte titre="Ce qu'il faut savoir">
          <Points points={SAVOIR} />
        </Carte>
        <Carte titre="Le rôle de la plateforme">
          <p className={styles.role}>
            Elle reçoit tes factures fournisseurs, envoie les tiennes à la plateforme de ton client et transmet les données à
            l'administration. Tu la choisis librement ; certaines ont une offre gratuite pour les petites entreprises.
          </p>
          <div className={styles.boutons}>
            <Bouton icone="lien" onClick={() => ouvrirLien(LIEN_PLATEFORMES_AGREEES)}>
              Liste officielle
            </Bouton>
            <Bouton onClick={() => ouvrirLien(LIEN_TEST_FACTURATION)}>Faire le test (4 questions)</Bouton>
          </div>
        </Carte>
      </div>
    </Page>
  );
}
