// The firm's documents in the hosted storage, sorted into folders, each optionally tied to a
// contact and given an expiry date reminded 30 days ahead.
import { useEffect, useMemo, useState, type DragEvent } from "react";
import { commandesNatives, useLienLocal, useLignes } from "../donnees";
import type { Contact, DocumentFirme } from "../donnees/lignes";
import {
  Badge,
  Bouton,
  Carte,
  Cellule,
  dateCourte,
  ilYa,
  Icone,
  LigneStats,
  lireNombre,
  nombreFr,
  Page,
  SegmentPeriode,
  Squelette,
  Tableau,
  toast,
  useContexte,
  useIntention,
  useNomMembre,
  useVue,
  pluriel,
  type Colonne,
} from "../kit";
import { ecouterGlisserDeposer, nomDuChemin } from "../plateforme/glisserDeposer";
import {
  A_RENOUVELER,
  badgeExpiration,
  dossierCible,
  dossiersDe,
  echeanceTexte,
  estImage,
  puces,
  tailleTexte,
  TOUS,
  visible,
} from "./documents/documents";
import { expireBientot } from "./partages/documents";
import { ajouterDocuments, type FichierAjoute } from "./documents/ecritures";
import { BadgeFichier, FenetreDocument } from "./documents/FenetreDocument";
import styles from "./documents/documents.module.css";

export { expireBientot };

function Expiration({ d, long = false }: { d: DocumentFirme; long?: boolean }) {
  const b = badgeExpiration(d, long);
  if (b.ton) return <Badge ton={b.ton}>{b.texte}</Badge>;
  return <span className={b.doux ? "doux" : undefined}>{b.texte}</span>;
}

function Vignette({ d }: { d: DocumentFirme }) {
  const lien = useLienLocal(estImage(d) ? d.chemin : null, d.type);
  const [echec, setEchec] = useState(false);
  if (lien && !echec) return <img className={styles.vignette} src={lien} alt="" loading="lazy" onError={() => setEchec(true)} />;
  return <BadgeFichier nom={d.nom} />;
}

export default function PageDocuments() {
  const { entreprise } = useContexte();
  const nomMembre = useNomMembre();
  const documents = useLignes<DocumentFirme>("documents", entreprise?.id, { ordre: "created_at", desc: true });
  const contacts = useLignes<Contact>("contacts", entreprise?.id, {
    colonnes: "id, nom, societe",
    ordre: "nom",
    cle: "contacts-documents",
  });
  const [vue, setVue] = useVue("documents", "liste");
  const [choix, setChoix] = useState(TOUS);
  const [recherche, setRecherche] = useState("");
  const [envoi, setEnvoi] = useState<string | null>(null);
  const [survol, setSurvol] = useState(false);
  const [ouvert, setOuvert] = useState<string | null>(null);
  const liste = documents.lignes;
  const dossiers = useMemo(() => dossiersDe(liste), [liste]);
  const cible = dossierCible(choix);

  async function ajouter(fichiers: FichierAjoute[]) {
    if (!entreprise || fichiers.length === 0) return;
    setEnvoi(`Envoi de ${fichiers.length} fichier${pluriel(fichiers.length)}…`);
    try {
      const n = await ajouterDocuments(entreprise.id, cible, fichiers, toast);
      if (n > 0) toast(`${n} document${pluriel(n)} ajouté${pluriel(n)}`);
    } finally {
      setEnvoi(null);
    }
  }
  const depuisChemins = (chemins: string[]) =>
    ajouter(chemins.map((c) => ({ nom: nomDuChemin(c), type: "", lire: () => commandesNatives.lireFichier(c) })));
  async function choisir() {
    const r = await commandesNatives.systeme.choisir({ multiple: true });
    const chemins = r === null || r === undefined ? [] : Array.isArray(r) ? r : [String(r)];
    await depuisChemins(chemins);
  }
  useIntention("document", () => void choisir());
  useEffect(() =>
    ecouterGlisserDeposer(({ type, chemins }) => {
      setSurvol(type === "entree" || type === "survol");
      if (type === "depot") void depuisChemins(chemins);
    }),
  );
  const deposer = (e: DragEvent) => {
    e.preventDefault();
    setSurvol(false);
    void ajouter([...e.dataTransfer.files].map((f) => ({ nom: f.name, type: f.type, lire: async () => f })));
  };
  const zone = (grande: boolean) => (
    <button
      type="button"
      className={grande ? styles.zoneGrande : styles.zone}
      disabled={!!envoi}
      onClick={() => void choisir()}
      onDragOver={(e) => e.preventDefault()}
      onDrop={deposer}
    >
      <Icone nom="telecharger" />
      <strong>{envoi ?? (grande ? "Dépose tes premiers documents ici" : "Glisse des fichiers ici pour les ajouter")}</strong>
      <span className="doux">
        {grande
          ? "Kbis, contrats, assurances, factures fournisseurs, photos… ou clique pour les choisir."
          : `ou clique pour les choisir · rangés dans « ${cible} »`}
      </span>
    </button>
  );

  const aRenouveler = liste.filter((d) => expireBientot(d)).sort((a, b) => (a.expire_le ?? "").localeCompare(b.expire_le ?? ""));
  const debutMois = new Date(new Date().getFullYear(), new Date().getMonth(), 1).getTime();
  const visibles = liste.filter((d) => visible(d, choix, recherche));
  const nomContact = (id: string | null) => {
    const c = contacts.lignes.find((x) => x.id === id);
    return c ? c.societe || c.nom : "—";
  };
  const colonnes: Colonne<DocumentFirme>[] = [
    {
      titre: "Nom",
      rendu: (d) => <Cellule vignette={<BadgeFichier nom={d.nom} />} titre={d.nom} sous={d.note || undefined} />,
      tri: (d) => d.nom.toLowerCase(),
      export: (d) => d.nom,
    },
    { titre: "Dossier", rendu: (d) => d.dossier ?? "—", tri: (d) => d.dossier ?? "", export: (d) => d.dossier ?? "" },
    {
      titre: "Taille",
      nombre: true,
      rendu: (d) => tailleTexte(lireNombre(d.taille)),
      tri: (d) => lireNombre(d.taille),
      export: (d) => lireNombre(d.taille),
    },
    {
      titre: "Ajouté par",
      rendu: (d) => nomMembre(d.ajoute_par) || "—",
      tri: (d) => nomMembre(d.ajoute_par),
      export: (d) => nomMembre(d.ajoute_par),
    },
    { titre: "Ajouté le", rendu: (d) => dateCourte(d.created_at), tri: (d) => d.created_at, export: (d) => d.created_at },
    { titre: "Expire", rendu: (d) => <Expiration d={d} />, tri: (d) => d.expire_le ?? "9999-99-99", export: (d) => d.expire_le ?? "" },
    {
      titre: "Contact",
      rendu: (d) => nomContact(d.contact_id),
      tri: (d) => nomContact(d.contact_id),
      export: (d) => nomContact(d.contact_id),
    },
  ];
  const outils = (
    <div className={styles.outils}>
      <label className="tableau-recherche">
        <Icone nom="recherche" taille={16} />
        <input
          type="search"
          placeholder="Rechercher"
          aria-label="Rechercher"
          value={recherche}
          onChange={(e) => setRecherche(e.target.value)}
        />
      </label>
      {puces(liste, choix).map((p) => (
        <button key={p.id} type="button" className={p.id === choix ? "puce actif" : "puce"} onClick={() => setChoix(p.id)}>
          {p.nom} · {nombreFr(p.n)}
        </button>
      ))}
    </div>
  );
  const videTexte = (
    <div className={styles.vide}>
      <strong>{recherche ? "Aucun document ne correspond" : "Aucun document ici"}</strong>
      <span>Glisse des fichiers dans la fenêtre, ou clique sur « Ajouter des fichiers ».</span>
    </div>
  );
  const document = liste.find((d) => d.id === ouvert);

  return (
    <Page
      titre="Documents"
      classe="documents-page"
      actions={
        <>
          {liste.length > 0 && (
            <SegmentPeriode
              valeur={vue}
              options={[
                { id: "liste", nom: "Liste" },
                { id: "apercus", nom: "Aperçus" },
              ]}
              onChange={setVue}
            />
          )}
          <Bouton variante="principal" icone="plus" disabled={!!envoi} onClick={() => void choisir()}>
            {envoi ?? "Ajouter des fichiers"}
          </Bouton>
        </>
      }
    >
      {survol && <div className={styles.voileDepot}>Dépose les fichiers ici</div>}
      {!documents.charge ? (
        <>
          <Squelette type="chiffres" lignes={4} />
          <Squelette type="cartes" lignes={5} />
          <Squelette type="tableau" lignes={6} />
        </>
      ) : liste.length === 0 ? (
        <Carte>{zone(true)}</Carte>
      ) : (
        <div className={styles.pile}>
          <LigneStats
            items={[
              { label: "Documents", valeur: nombreFr(liste.length) },
              { label: "Espace utilisé", valeur: tailleTexte(liste.reduce((t, d) => t + lireNombre(d.taille), 0)) },
              { label: "Ajoutés ce mois", valeur: nombreFr(liste.filter((d) => new Date(d.created_at).getTime() >= debutMois).length) },
              {
                label: "À renouveler (30 j)",
                valeur: aRenouveler.length ? nombreFr(aRenouveler.length) : "Aucun",
                ...(aRenouveler.length ? { ton: "orange" as const, onClick: () => setChoix(A_RENOUVELER) } : {}),
              },
            ]}
          />
          {aRenouveler.length > 0 && choix !== A_RENOUVELER && (
            <Carte
              titre={
                <>
                  À renouveler <Badge ton="orange">{aRenouveler.length}</Badge>
                </>
              }
              actions={
                <Bouton taille="petit" onClick={() => setChoix(A_RENOUVELER)}>
                  Tout voir
                </Bouton>
              }
            >
              <ul className={styles.rangees}>
                {aRenouveler.slice(0, 4).map((d) => (
                  <li key={d.id}>
                    <button type="button" onClick={() => setOuvert(d.id)}>
                      <BadgeFichier nom={d.nom} />
                      <span className={styles.textes}>
                        <strong>{d.nom}</strong>
                        <span className="doux">
                          {d.dossier}
                          {d.note ? ` · ${d.note}` : ""}
                        </span>
                      </span>
                      <span>{echeanceTexte(d)}</span>
                      <Expiration d={d} />
                    </button>
                  </li>
                ))}
              </ul>
            </Carte>
          )}
          {zone(false)}
          <div className={styles.dossiers}>
            {dossiers
              .filter((x) => liste.some((d) => d.dossier === x))
              .map((x) => {
                const dedans = liste.filter((d) => d.dossier === x);
                return (
                  <button
                    key={x}
                    type="button"
                    className={`${styles.dossier} ${choix === x ? styles.actif : ""}`}
                    onClick={() => setChoix(choix === x ? TOUS : x)}
                  >
                    <Icone nom="dossier" />
                    <strong>{x}</strong>
                    <span className="doux">
                      {dedans.length} fichier{pluriel(dedans.length)} · {tailleTexte(dedans.reduce((t, d) => t + lireNombre(d.taille), 0))}
                    </span>
                    {dedans.some((d) => expireBientot(d)) && <span className={styles.point} title="À renouveler bientôt" />}
                  </button>
                );
              })}
          </div>
          <Carte titre="Récents">
            <ul className={styles.rangees}>
              {liste.slice(0, 6).map((d) => (
                <li key={d.id}>
                  <button type="button" onClick={() => setOuvert(d.id)}>
                    <Vignette d={d} />
                    <span className={styles.textes}>
                      <strong>{d.nom}</strong>
                      <span className="doux">
                        {ilYa(d.created_at)}
                        {nomMembre(d.ajoute_par) ? ` · ${nomMembre(d.ajoute_par)}` : ""}
                      </span>
                    </span>
                  </button>
                </li>
              ))}
            </ul>
          </Carte>
          {vue === "apercus" ? (
            <Carte>
              {outils}
              <p className="doux">
                {visibles.length} document{pluriel(visibles.length)}
              </p>
              {visibles.length === 0 ? (
                videTexte
              ) : (
                <div className={styles.tuiles}>
                  {visibles.map((d) => (
                    <button key={d.id} type="button" className={styles.tuile} onClick={() => setOuvert(d.id)}>
                      <Vignette d={d} />
                      <strong>{d.nom}</strong>
                      <span className="doux">
                        {tailleTexte(lireNombre(d.taille))} · {dateCourte(d.created_at)}
                        {nomMembre(d.ajoute_par) ? ` · ${nomMembre(d.ajoute_par)}` : ""}
                      </span>
                      {d.expire_le && <Expiration d={d} long />}
                    </button>
                  ))}
                </div>
              )}
            </Carte>
          ) : (
            <Tableau
              lignes={visibles}
              colonnes={colonnes}
              cle={(d) => d.id}
              outils={outils}
              onLigne={(d) => setOuvert(d.id)}
              triInitial={{ col: 4, desc: true }}
              unite={["document", "documents"]}
              vide={videTexte}
            />
          )}
        </div>
      )}
      {document && (
        <FenetreDocument
          key={document.id}
          document={document}
          dossiers={dossiers}
          contacts={contacts.lignes}
          onFermer={() => setOuvert(null)}
        />
      )}
    </Page>
  );
}
