// The connections page: the catalogue of outside services by tab, category and search, their
// state, and the dialog of each (the mailboxes' one for the mail kinds).
import { useEffect, useMemo, useState } from "react";
import { Bouton, Icone, Onglets, Page, useAction, useContexte, Vide } from "../kit";
import { useBoitesMail } from "../donnees/boitesMail";
import {
  CATEGORIES_CONNEXIONS,
  estBoiteMail,
  servicesVisibles,
  type CategorieConnexion,
  type ServiceConnexion,
} from "./connexions/catalogue";
import { appelConnexions, useConnexions, useShopifySansCle } from "./connexions/donnees";
import { FicheBoites } from "./connexions/FicheBoites";
import { FicheConnexion } from "./connexions/fiche/FicheConnexion";
import {
  adressesBoites,
  boitesDuType,
  categoriesDe,
  estMienne,
  etatTuile,
  grille,
  ligneDe,
  servicesDeLOnglet,
  type OngletConnexions,
} from "./connexions/logique";
import { TuileConnexion } from "./connexions/TuileConnexion";
import styles from "./connexions/connexions.module.css";

interface Ouverte {
  id: string;
  cleDirecte: boolean;
}

export default function Connexions({ ouvrir }: { ouvrir?: string }) {
  const { entreprise, admin } = useContexte();
  const { lignes: connexions, charge } = useConnexions();
  const boites = useBoitesMail(useContexte().entreprise?.slug).boites ?? [];
  const sansCle = useShopifySansCle();
  const [onglet, setOnglet] = useState<OngletConnexions>("toutes");
  const [categorie, setCategorie] = useState<CategorieConnexion>("une");
  const [recherche, setRecherche] = useState("");
  const [ouverte, setOuverte] = useState<Ouverte | null>(null);
  const { enCours: synchro, agir } = useAction();

  const services = useMemo(() => servicesVisibles(entreprise?.slug), [entreprise?.slug]);
  // The dialog asked by the page's parameter opens once the rows are there: the shop's key section
  // needs to know whether the shop is connected.
  useEffect(() => {
    if (charge && ouvrir && services.some((s) => s.id === ouvrir)) setOuverte({ id: ouvrir, cleDirecte: ouvrir === "shopify" });
  }, [charge, ouvrir, services]);

  if (!entreprise) return null;
  const etat = { connexions, boites };
  const miennes = services.filter((s) => estMienne(s, etat));
  const duOnglet = servicesDeLOnglet(services, onglet, etat);
  const categories = categoriesDe(duOnglet);
  const categorieVue = categories.includes(categorie) ? categorie : "une";
  const visibles = grille(duOnglet, categorieVue, recherche);
  const service = ouverte ? services.find((s) => s.id === ouverte.id) : undefined;

  const changerOnglet = (id: string) => {
    setOnglet(id as OngletConnexions);
    setCategorie("une");
  };

  const toutSynchroniser = () => agir(() => appelConnexions({ action: "synchroniser", entreprise: entreprise.id }), "Tout est à jour");

  const actions = miennes.some((s) => !estBoiteMail(s)) && (
    <Bouton icone="echange" disabled={synchro} onClick={() => void toutSynchroniser()}>
      {synchro ? "Synchronisation…" : "Tout synchroniser"}
    </Bouton>
  );

  let vide = null;
  if (visibles.length === 0) {
    vide =
      onglet === "miennes" && miennes.length === 0 ? (
        <Vide
          icone="lien"
          titre="Aucune connexion branchée"
          texte="Branche un service pour que ses chiffres arrivent tout seuls dans Vestrio."
          action={<Bouton onClick={() => changerOnglet("toutes")}>Voir toutes les connexions</Bouton>}
        />
      ) : (
        <Vide
          icone="recherche"
          titre="Aucune connexion trouvée"
          texte={recherche.trim() ? `Rien pour « ${recherche.trim()} ».` : undefined}
        />
      );
  }

  return (
    <Page titre="Connexions" actions={actions} classe="connexions">
      <div className={styles.barre}>
        <Onglets
          valeur={onglet}
          onChange={changerOnglet}
          options={[
            { id: "toutes", nom: "Toutes les connexions" },
            { id: "miennes", nom: `Mes connexions · ${miennes.length}` },
          ]}
        />
        <label className={`tableau-recherche ${styles.recherche}`}>
          <Icone nom="recherche" taille={16} />
          <input
            type="search"
            placeholder="Rechercher une connexion"
            aria-label="Rechercher une connexion"
            value={recherche}
            onChange={(e) => setRecherche(e.target.value)}
          />
          {recherche && (
            <button type="button" className={styles.effacer} aria-label="Effacer" title="Effacer" onClick={() => setRecherche("")}>
              <Icone nom="fermer" taille={14} />
            </button>
          )}
        </label>
      </div>
      <div className={styles.corps}>
        <nav className={styles.categories} aria-label="Catégories">
          <h4>Catégories</h4>
          {CATEGORIES_CONNEXIONS.filter((c) => categories.includes(c.id)).map((c) => (
            <button
              key={c.id}
              type="button"
              className={c.id === categorieVue ? styles.categorieActive : styles.categorie}
              aria-current={c.id === categorieVue || undefined}
              onClick={() => setCategorie(c.id)}
            >
              {c.nom}
            </button>
          ))}
        </nav>
        <div className={styles.principal}>
          {vide ?? (
            <ul className={styles.grille} aria-label="Services">
              {visibles.map((s) => (
                <li key={s.id}>
                  <CarteService
                    service={s}
                    etiquette={etatTuile(s, etat, sansCle)}
                    adresse={estBoiteMail(s) ? adressesBoites(boitesDuType(s, boites)) : null}
                    onOuvrir={() => setOuverte({ id: s.id, cleDirecte: false })}
                  />
                </li>
              ))}
            </ul>
          )}
          {!admin && <p className={`doux ${styles.nonAdmin}`}>Seul un admin de l'entreprise peut brancher ou débrancher un service.</p>}
        </div>
      </div>
      {service && estBoiteMail(service) && (
        <FicheBoites service={service} boites={boitesDuType(service, boites)} onFermer={() => setOuverte(null)} />
      )}
      {service && !estBoiteMail(service) && (
        <FicheConnexion
          service={service}
          ligne={ligneDe(service, connexions)}
          sansCle={sansCle}
          cleDirecte={ouverte?.cleDirecte ?? false}
          onFermer={() => setOuverte(null)}
        />
      )}
    </Page>
  );
}

function CarteService({
  service,
  etiquette,
  adresse,
  onOuvrir,
}: {
  service: ServiceConnexion;
  etiquette: ReturnType<typeof etatTuile>;
  adresse: string | null;
  onOuvrir: () => void;
}) {
  return (
    <button type="button" className={styles.carte} title={service.quoi} onClick={onOuvrir}>
      <TuileConnexion service={service} etat={etiquette} />
      <strong className={styles.nom}>{service.nom}</strong>
      {adresse && <span className={`doux ${styles.adresse}`}>{adresse}</span>}
    </button>
  );
}
